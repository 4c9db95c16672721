#pragma once

#include <memory>

#include "devices/stream/break_rt_stream.h"
#include "output/rtstream/physical_frame_rt_stream.h"
#include "output/targets/wrapping_target.h"

/// Turns an image of 2,048-byte sectors into a physical master for another target: frames of 2,064 bytes
/// from the physical sector `first_sector` on, with the lead-in that comes before the data zone at 0x30000
/// and a lead-out of zero frames. An image of two layers becomes both layers' frames, one after the other:
/// on a parallel track path each layer has its own lead-in and lead-out; on an opposite track path the first
/// layer ends in a middle zone, and the second runs back from its own middle zone to the lead-out, its sector
/// numbers the complements of the first layer's at the same radius.
class PhysicalTarget : public WrappingTarget, private layer_break_callback {
public:
    /// The sector that the build driver starts a physical master at.
    static constexpr std::int32_t kDriverFirstSector = 0x22000;

    /// Takes over `inner`. `opposite_track_path` matters only for an image of two layers.
    PhysicalTarget(const Image::ImageSink& sink, std::unique_ptr<ImageTarget> inner, DidedStatus* status,
                   std::int32_t first_sector, bool opposite_track_path = false);
    ~PhysicalTarget() override;

    void prepare(const ImageSizes& sizes) override;
    /// Writes the lead-in, once the inner target has rolled.
    void preroll(bool test_write, std::uint32_t speed) override;
    /// Takes the image's sectors; its first is the first of the data zone.
    rt_stream& get_stream() override { return layer_stage_; }
    /// Writes the lead-out and ends the inner target.
    void end_of_image() override;

private:
    /// Ends the first layer and begins the second, when the image reaches its layer break.
    void layer_break(layer_brk_rt_stream& stage) override;

    bool two_layers() const { return layer1_sectors_ != 0; }
    std::uint32_t lead_in_sectors() const;
    void begin_layer(std::uint32_t layer, std::uint32_t first_sector);
    void write_lead_in(std::uint32_t layer);
    void write_reference_zone();
    void write_control_zone(std::uint32_t layer);
    void write_zone(frame_area area, std::int64_t sectors);
    void write_zero_sectors(std::int64_t count);
    void write_sector(rt_stream::const_buffer sector);

    sector_scramble_stream scramble_stage_;
    get_physical_rt_stream frame_stage_;
    offset_rt_stream offset_stage_;
    layer_brk_rt_stream layer_stage_;
    const std::int32_t first_sector_;
    const bool opposite_track_path_;
    std::uint32_t layer0_sectors_ = 0;
    std::uint32_t layer1_sectors_ = 0;  ///< 0 for a disc of one layer.
};
