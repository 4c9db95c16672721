#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

/// How a disc counts frames: 25 a second, or 30 labels a second without drop-frame correction.
enum class VideoType : std::uint32_t { None, PAL, NTSC };

/// Hours, minutes, seconds and frames.
struct HMSF {
    std::uint16_t hours = 0;
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;
    std::uint16_t frames = 0;

    bool operator==(const HMSF&) const = default;
};

/// Counts whole frames; a negative time counts as 0. Throws unless the type is PAL or NTSC.
HMSF TicksToHMSF(Ticks ticks, VideoType type);

/// 0 unless the type is PAL or NTSC.
Ticks HMSFToTicks(const HMSF& time, VideoType type);

/// The playback time of NAV packs and PGC tables: four BCD bytes, the last led by a 2-bit frame-rate code.
std::uint32_t TicksToBCDTime(Ticks ticks, VideoType type);
