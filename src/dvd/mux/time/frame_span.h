#pragma once

#include <algorithm>

#include "core/util/clock_ticks.h"

/// A stretch of whole frames.
struct FrameSpan {
    Ticks start = 0;
    Ticks duration = 0;
};

/// Moves both ends of a stretch to the nearest frame boundary, counted from `origin`, and keeps at least one
/// frame. Rounding the end rather than the duration keeps back-to-back stretches from overlapping.
constexpr FrameSpan SnapToFrames(Ticks start, Ticks duration, Ticks origin, Ticks frame_period) {
    const Ticks first = RoundToNearestMultiple(start - origin, frame_period);
    const Ticks last = RoundToNearestMultiple(start + duration - origin, frame_period);
    return {origin + first, std::max(last - first, frame_period)};
}
