#pragma once

#include <cstdint>
#include <memory>

#include "core/util/geometry.h"
#include "pipes/filter.h"
#include "pipes/frames.h"
#include "pipes/metadata_pin.h"

class PlanarPicture;

namespace platform::encoding {
class PictureScaler;
}

namespace DidedPipes {

/// Fits the pictures of a video pipe into the encoder's frame. In a dimension in which the picture is
/// smaller than the frame it is centred between black bands, a letterbox or a pillarbox; in one in which it
/// is as large or larger it is scaled to the frame. A picture that is nowhere smaller passes untouched, as
/// does a planar picture of the frame's size, which its reader placed on the frame as this would.
/// Sizes are pixels; `Process` counts frames.
class MatterFilter : public FilterSync {
public:
    /// `depth` is the bits per pixel of the pictures that it makes, 24 or 32, or 12 for planar 4:2:0
    /// pictures, which are placed at an even column.
    MatterFilter(std::int32_t source_height, std::int32_t source_width, std::int32_t target_height,
                 std::int32_t target_width, int depth);
    ~MatterFilter() override;

    /// Works out where the picture and the bands go.
    void Prepare() override;
    /// Moves up to `count` frames from the input to the output, each matted unless it passes through.
    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;

    IMetaDataPin<Frames>& GetInput() { return input_; }
    OMetaDataPin<Frames>& GetOutput() { return output_; }

    bool PassesThrough() const { return passes_through_; }
    /// Where the picture goes in the frame.
    const PiRect& GetPlacement() const { return placement_; }
    // The bands; an empty one has no extent.
    const PiRect& GetTopBand() const { return top_band_; }
    const PiRect& GetBottomBand() const { return bottom_band_; }
    const PiRect& GetLeftBand() const { return left_band_; }
    const PiRect& GetRightBand() const { return right_band_; }

private:
    /// The frame in the target size.
    std::unique_ptr<PluginEncoderPUBitmap> Matte(const PluginEncoderPUBitmap& frame) const;
    std::unique_ptr<PlanarPicture> MattePlanar(const PlanarPicture& picture) const;
    /// Whether the frame's picture is planar and already of the frame's size.
    bool IsPlaced(const PluginEncoderPUBitmap& frame) const;

    IMetaDataPin<Frames> input_;
    OMetaDataPin<Frames> output_;
    std::int32_t source_height_;
    std::int32_t source_width_;
    std::int32_t target_height_;
    std::int32_t target_width_;
    int depth_;

    PiRect source_;
    PiRect placement_;
    PiRect top_band_;
    PiRect bottom_band_;
    PiRect left_band_;
    PiRect right_band_;
    bool passes_through_ = true;
    /// For planar pictures whose placement is not their size; made for the first.
    mutable std::unique_ptr<platform::encoding::PictureScaler> scaler_;
};

}  // namespace DidedPipes
