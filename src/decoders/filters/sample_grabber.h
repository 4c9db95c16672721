#pragma once

#include <mutex>
#include <vector>

#include "decoders/filters/pass_through_filter.h"
#include "decoders/graph/grabber_facets.h"

namespace DirectShow {

/// Passes samples on unchanged, takes only the type it is given, and hands each sample to its callback
/// or keeps a copy of the latest.
class SampleGrabber : public PassThroughFilter, public ISampleGrabber {
public:
    SampleGrabber();

    Status SetOneShot(bool one_shot) override;
    Status SetMediaType(const MediaType& type) override;
    Status GetConnectedMediaType(MediaType& type) override;
    Status SetBufferSamples(bool buffer) override;
    Status GetCurrentBuffer(std::int32_t& size, std::uint8_t* buffer) override;
    Status SetCallback(ISampleGrabberCB* callback, CallbackKind kind) override;

    Status Stop() override;

protected:
    Status CheckInputType(const MediaType& type) const override;
    Status Transform(MediaSample& sample) override;

private:
    mutable std::mutex mutex_;
    MediaType wanted_;
    bool one_shot_ = false;
    bool shot_taken_ = false;
    bool buffer_samples_ = false;
    std::vector<std::uint8_t> buffered_;
    bool has_buffer_ = false;
    ISampleGrabberCB* callback_ = nullptr;
    CallbackKind callback_kind_ = CallbackKind::Sample;
};

}  // namespace DirectShow
