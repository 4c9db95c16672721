#pragma once

#include <memory>

#include "devices/stream/adpid_rt_stream.h"
#include "output/targets/wrapping_target.h"

/// Sets the ADP_ID bit of a DVD-Video volume on its way to another target (in practice a DVD recorder):
/// the marking stage stands in front of the inner target's stream.
class ADPIDTarget : public WrappingTarget {
public:
    /// Takes over `inner`. `video_ts` is the image's VIDEO_TS folder, whose files give the places to mark;
    /// the sectors are `header_size` + `data_size` + `trailer_size` bytes.
    ADPIDTarget(std::unique_ptr<ImageTarget> inner, const Image::ImageSink& sink,
                const Image::DirEntry& video_ts, std::size_t header_size, std::size_t data_size,
                std::size_t trailer_size, bool marker, DidedStatus* status);
    ~ADPIDTarget() override;

    void prepare(const ImageSizes& sizes) override;
    void preroll(bool test_write, std::uint32_t speed) override;
    rt_stream& get_stream() override { return *marking_stage_; }
    void end_of_image() override;

private:
    std::unique_ptr<adpid_rt_stream> marking_stage_;
};
