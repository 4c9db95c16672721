#pragma once

#include <cstdint>

/// How closely a VOB set keeps to DVD-Video. The last two make discs outside the standard.
enum class AssetComplianceLevel : std::uint32_t {
    Strict,
    DefaultAspect,  ///< Video whose aspect ratio is 0 is given the ratio 1.
    LowRate,        ///< VOBUs of up to 5 s, at a tenth of the mux rate.
    Relaxed,        ///< Six times the mux rate and the video buffer.
};
