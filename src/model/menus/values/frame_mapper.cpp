/*
 * Converts points and rectangles between a frame's units and fractions of the frame, through one
 * private pair of inverse point conversions. Rectangles are converted by their two corners.
 * Normalising divides by the frame's width and height, so CanNormalise must hold first.
 */
#include "model/menus/values/frame_mapper.h"

#include "core/util/truncate.h"

// In a frame at (100, 50) of 200 by 100, the point (150, 100) becomes (0.25, 0.5).
PiFPoint FrameMapper::Normalise(PiFPoint point) const {
    const PiFPoint offset = point - frame_.GetOrigin();
    return {offset.x / frame_.width, offset.y / frame_.height};
}

PiFPoint FrameMapper::Map(PiFPoint fractions) const {
    return frame_.GetOrigin() + PiFPoint{fractions.x * frame_.width, fractions.y * frame_.height};
}

PiFPoint FrameMapper::NormalisePoint(PiPoint point) const {
    return Normalise({static_cast<double>(point.x), static_cast<double>(point.y)});
}

PiFSize FrameMapper::NormaliseExtent(PiPoint corner) const {
    // The frame's origin is subtracted, so the fractions of the corner are themselves the extent.
    const auto [width, height] = NormalisePoint(corner);
    return {width, height};
}

PiDRect FrameMapper::NormaliseRect(const PiDRect& rect) const {
    return PiDRect::FromEdgePoints(Normalise(rect.GetOrigin()), Normalise(rect.GetBottomRight()));
}

PiDRect FrameMapper::FitPixelRect(const PiRect& pixels) const {
    PiDRect rect = PiDRect::FromPiRect(pixels);
    // Shrinking must come before moving: only a rectangle no larger than the frame leaves a valid
    // range for its origin. In a frame from 0 to 720, one at x 700 and 100 wide moves to 620.
    rect.SetSize({std::min(rect.width, frame_.width), std::min(rect.height, frame_.height)});
    rect.x = std::min(std::max(rect.x, frame_.x), frame_.Right() - rect.width);
    rect.y = std::min(std::max(rect.y, frame_.y), frame_.Bottom() - rect.height);
    return NormaliseRect(rect);
}

PiDRect FrameMapper::MapRect(const PiDRect& fractions) const {
    return PiDRect::FromEdgePoints(Map(fractions.GetOrigin()), Map(fractions.GetBottomRight()));
}

PiRect FrameMapper::ToPixelRect(const PiDRect& fractions) const {
    PiDRect exact = MapRect(fractions);
    // Grows to the right and downwards from a fixed origin, so a rectangle raised to the minimum
    // may reach past the frame.
    exact.SetSize(
        {std::max<double>(exact.width, minimum_.width), std::max<double>(exact.height, minimum_.height)});

    // Single precision absorbs the error that would leave an edge just short of its pixel.
    const PiFRect rounded(static_cast<float>(exact.Left()), static_cast<float>(exact.Top()),
                          static_cast<float>(exact.Right()), static_cast<float>(exact.Bottom()));
    // Edges are truncated, not sizes: 359.99999999 has already become 360 in single precision and
    // stays 360.
    constexpr auto pixel = TruncateTo<std::int32_t>;
    return {pixel(rounded.Left()), pixel(rounded.Top()), pixel(rounded.Right()), pixel(rounded.Bottom())};
}
