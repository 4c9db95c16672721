#include "output/targets/adpid_target.h"

#include "core/errors/qk_x.h"

ADPIDTarget::ADPIDTarget(std::unique_ptr<ImageTarget> inner, const Image::ImageSink& sink,
                         const Image::DirEntry& video_ts, std::size_t header_size, std::size_t data_size,
                         std::size_t trailer_size, bool marker, DidedStatus* status)
    : ImageTarget(sink, status), inner_(std::move(inner)) {
    if (!inner_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    marking_stage_ = std::make_unique<adpid_rt_stream>(&inner_->get_stream(), video_ts, header_size,
                                                       data_size, trailer_size, marker);
}

// The stage goes before the target whose stream it writes to.
ADPIDTarget::~ADPIDTarget() { marking_stage_.reset(); }

void ADPIDTarget::prepare(const ImageSizes& sizes) {
    inner_->prepare(sizes);
    // A recorder puts a stage of its own in front of its ring when it prepares for sectors with headers.
    marking_stage_->set_inner(&inner_->get_stream());
}

void ADPIDTarget::preroll(bool test_write, std::uint32_t speed) { inner_->preroll(test_write, speed); }
void ADPIDTarget::end_of_image() { inner_->end_of_image(); }

void ADPIDTarget::abort() { inner_->abort(); }
void ADPIDTarget::unlock_and_unload() { inner_->unlock_and_unload(); }
void ADPIDTarget::SetCurrentPosition(std::int64_t position) { inner_->SetCurrentPosition(position); }
void ADPIDTarget::SetStatusMessage(const DidedMessage& message) { inner_->SetStatusMessage(message); }
void ADPIDTarget::SetStatusMessage(const std::string& text) { inner_->SetStatusMessage(text); }
void ADPIDTarget::ThrowIfCancelling() { inner_->ThrowIfCancelling(); }
