#pragma once

#include <mutex>
#include <vector>

#include "decoders/graph/filter.h"
#include "decoders/graph/media_type.h"
#include "decoders/graph/pin.h"

namespace DirectShow {

class MediaSample;

/// A filter with one input and one output of another type: a decoder or a converter. The output offers
/// its types once the input has connected, and each input sample gives the output none, one or several
/// samples, on the thread that delivers the input. Segment starts and ends of stream pass through, after
/// what the filter still holds. The calls of the streaming thread and a stop are taken one at a time; the
/// graph stops the filters downstream first, so a stop never waits on a delivery that cannot return.
class ConvertingFilter : public Filter {
public:
    explicit ConvertingFilter(const Guid& class_id);
    ~ConvertingFilter() override;

    Pin& Input() const { return *input_; }
    Pin& Output() const { return *output_; }

    Status Stop() override;

protected:
    virtual Status CheckInputType(const MediaType& type) const = 0;
    /// The input has connected with `type`; a failure refuses the connection.
    virtual Status InputConnected(const MediaType& /*type*/) { return kOk; }
    /// What the output offers for the input's type, best first.
    virtual std::vector<MediaType> OutputTypes(const MediaType& input) const = 0;
    virtual void OutputConnected(const MediaType& /*type*/) {}

    /// A sample of the input. `upstream` is the pin that delivered it.
    virtual Status Take(const MediaSample& sample, const Pin& upstream) = 0;
    /// The input has ended: give up what is held.
    virtual Status Finish() = 0;
    /// The samples that follow run from `start` to `stop`; what is held is dropped.
    virtual void StartSegment(ReferenceTime start, ReferenceTime stop) = 0;
    /// The graph stopped: forget what is held.
    virtual void Reset() = 0;

    /// Sends a sample of the output downstream.
    Status Send(MediaSample& sample) { return output_->Deliver(sample); }

private:
    class InputPin;
    class OutputPin;

    Pin* input_ = nullptr;
    Pin* output_ = nullptr;
    std::mutex streaming_;
};

}  // namespace DirectShow
