#pragma once

#include <memory>

#include "output/rtstream/physical_frame_rt_stream.h"
#include "output/targets/wrapping_target.h"

/// Turns an image of 2,048-byte sectors into a physical master for another target: frames of 2,064 bytes
/// from the physical sector `first_sector` on, with the lead-in that comes before the data zone at 0x30000
/// and a lead-out of zero frames. Only a disc of one layer.
class PhysicalTarget : public WrappingTarget {
public:
    /// The sector that the build driver starts a physical master at.
    static constexpr std::int32_t kDriverFirstSector = 0x22000;

    /// Takes over `inner`.
    PhysicalTarget(const Image::ImageSink& sink, std::unique_ptr<ImageTarget> inner, DidedStatus* status,
                   std::int32_t first_sector);
    ~PhysicalTarget() override;

    void prepare(const ImageSizes& sizes) override;
    /// Writes the lead-in, once the inner target has rolled.
    void preroll(bool test_write, std::uint32_t speed) override;
    /// Takes the image's sectors; its first is the first of the data zone.
    rt_stream& get_stream() override { return offset_stage_; }
    /// Writes the lead-out and ends the inner target.
    void end_of_image() override;

private:
    void write_lead_in();
    void write_reference_zone();
    void write_control_zone();
    void write_zero_sectors(std::int64_t count);
    void write_sector(rt_stream::const_buffer sector);

    sector_scramble_stream scramble_stage_;
    get_physical_rt_stream frame_stage_;
    offset_rt_stream offset_stage_;
    const std::int32_t first_sector_;
    std::uint32_t data_sectors_ = 0;
};
