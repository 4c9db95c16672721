#pragma once

#include <memory>

#include "output/targets/image_target.h"

/// A target that changes what reaches another target and leaves the rest to it: the schedule, the status and
/// the drive's release and abort pass on.
class WrappingTarget : public ImageTarget {
public:
    void set_schedule(const Image::CopySchedule& schedule) override {
        ImageTarget::set_schedule(schedule);
        inner_->set_schedule(schedule);
    }
    void abort() override { inner_->abort(); }
    void unlock_and_unload() override { inner_->unlock_and_unload(); }
    void SetCurrentPosition(std::int64_t position) override { inner_->SetCurrentPosition(position); }
    void SetStatusMessage(const DidedMessage& message) override { inner_->SetStatusMessage(message); }
    void SetStatusMessage(const std::string& text) override { inner_->SetStatusMessage(text); }
    void ThrowIfCancelling() override { inner_->ThrowIfCancelling(); }

    ImageTarget& inner() const { return *inner_; }

protected:
    /// Takes over `inner`; QK error 1 without one.
    WrappingTarget(const Image::ImageSink& sink, std::unique_ptr<ImageTarget> inner, DidedStatus* status);

private:
    const std::unique_ptr<ImageTarget> inner_;
};
