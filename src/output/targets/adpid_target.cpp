#include "output/targets/adpid_target.h"

ADPIDTarget::ADPIDTarget(std::unique_ptr<ImageTarget> inner, const Image::ImageSink& sink,
                         const Image::DirEntry& video_ts, std::size_t header_size, std::size_t data_size,
                         std::size_t trailer_size, bool marker, DidedStatus* status)
    : WrappingTarget(sink, std::move(inner), status),
      marking_stage_(std::make_unique<adpid_rt_stream>(&this->inner().get_stream(), video_ts, header_size,
                                                       data_size, trailer_size, marker)) {}

// The stage goes before the target whose stream it writes to.
ADPIDTarget::~ADPIDTarget() { marking_stage_.reset(); }

void ADPIDTarget::prepare(const ImageSizes& sizes) {
    inner().prepare(sizes);
    // A recorder puts a stage of its own in front of its ring when it prepares for sectors with headers.
    marking_stage_->set_inner(&inner().get_stream());
}

void ADPIDTarget::preroll(bool test_write, std::uint32_t speed) { inner().preroll(test_write, speed); }
void ADPIDTarget::end_of_image() { inner().end_of_image(); }
