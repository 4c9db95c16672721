#pragma once

#include "core/util/geometry.h"

/// Converts between the units of a frame, usually pixels, and fractions of it.
///
/// Any rectangle can be the frame: with an item's bounds, `MapRect` places one of its layers.
class FrameMapper {
public:
    explicit FrameMapper(const PiDRect& frame) : frame_(frame) {}
    FrameMapper(const PiRect& frame, PiSize minimum)
        : frame_(PiDRect::FromPiRect(frame)), minimum_(minimum) {}

    /// Nothing is a fraction of a frame without area: ask this before storing what is normalised.
    bool CanNormalise() const { return !frame_.IsEmpty(); }

    PiFPoint NormalisePoint(PiPoint point) const;
    /// The extent from the frame's origin to `corner`.
    PiFSize NormaliseExtent(PiPoint corner) const;
    PiDRect NormaliseRect(const PiDRect& rect) const;
    /// Normalises the rectangle once it is shrunk and moved to lie within the frame.
    PiDRect FitPixelRect(const PiRect& pixels) const;

    PiDRect MapRect(const PiDRect& fractions) const;
    /// Whole pixels, no fewer than the minimum.
    PiRect ToPixelRect(const PiDRect& fractions) const;

private:
    PiFPoint Normalise(PiFPoint point) const;
    PiFPoint Map(PiFPoint fractions) const;

    PiDRect frame_;
    PiSize minimum_;
};
