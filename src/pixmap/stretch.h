#pragma once

#include <cstdint>
#include <optional>

#include "core/util/geometry.h"

class PIPixmap;

/// How a drawn pixel meets the one that is there.
enum class RasterOperation {
    Copy,
    Or,
    Invert,        ///< Copies the inverse.
    PatternPaint,  ///< Or of the inverse and the brush, which is white.
    Blend,         ///< Lays the source over the destination by its alpha.
};

/// The filter that scaling uses. The default is bilinear.
enum class InterpolationQuality : std::int32_t {
    Default = 1,
    Low,
    High,
    Bilinear,
    Bicubic,
    NearestNeighbor,
    HighQualityBilinear,
    HighQualityBicubic,
};

/// How the source area is turned or mirrored on its way onto the target area.
enum class SourceTurn {
    None,
    QuarterClockwise,
    HalfTurn,
    QuarterCounterClockwise,
    MirrorLeftRight,
    MirrorTopBottom,
};

struct StretchOptions {
    InterpolationQuality quality = InterpolationQuality::NearestNeighbor;
    RasterOperation operation = RasterOperation::Copy;
    bool flip_source = false;  ///< Take the source as standing upside down.
    SourceTurn turn = SourceTurn::None;
    std::optional<PiRect> clip;  ///< The part of the target that may be written; all of it when none.
};

/// Draws the area `from` of `source` onto the area `to` of `target`, converting between any depths. What lies
/// outside either pixmap is left out. A copy at equal size is exact, turned or not, and a source without
/// alpha is opaque.
void StretchPixels(PIPixmap& target, const PIPixmap& source, const PiRect& to, const PiRect& from,
                   const StretchOptions& options = {});
