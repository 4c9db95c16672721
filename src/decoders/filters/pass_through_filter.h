#pragma once

#include <string>

#include "decoders/graph/filter.h"
#include "decoders/graph/pin.h"

namespace DirectShow {

class MediaSample;

/// A filter with one input and one output of the same type, which handles each sample in place and passes
/// it on. Its output connects only once its input has.
class PassThroughFilter : public Filter {
public:
    PassThroughFilter(const Guid& class_id, std::u16string input_name, std::u16string output_name);
    ~PassThroughFilter() override;

    Pin& Input() const { return *input_; }
    Pin& Output() const { return *output_; }

protected:
    virtual Status CheckInputType(const MediaType& type) const = 0;
    /// Works on a sample before it goes on; `kFalse` keeps it back and asks upstream to stop, a failure
    /// ends the stream.
    virtual Status Transform(MediaSample& sample) = 0;
    /// Where a custom input pin is needed.
    explicit PassThroughFilter(const Guid& class_id);
    void SetPins(Pin& input, Pin& output);

    class InputPin;
    class OutputPin;
    friend class InputPin;
    friend class OutputPin;

private:
    Pin* input_ = nullptr;
    Pin* output_ = nullptr;
};

class PassThroughFilter::InputPin : public Pin {
public:
    InputPin(PassThroughFilter& owner, std::u16string name);

    Status CheckMediaType(const MediaType& type) const override;
    Status Receive(MediaSample& sample) override;
    Status EndOfStream() override;
    Status NewSegment(ReferenceTime start, ReferenceTime stop, double rate) override;

protected:
    void BreakConnect() override;

private:
    PassThroughFilter& filter_;
};

class PassThroughFilter::OutputPin : public Pin {
public:
    OutputPin(PassThroughFilter& owner, std::u16string name);

    std::vector<MediaType> MediaTypes() const override;
    Status CheckMediaType(const MediaType& type) const override;

private:
    PassThroughFilter& filter_;
};

}  // namespace DirectShow
