#pragma once

#include <cstdint>

namespace DirectShow {

/// Times of samples, positions and the reference clock, in 100-nanosecond units. Sample times count from
/// the container's start.
using ReferenceTime = std::int64_t;

inline constexpr ReferenceTime kUnitsPerSecond = 10'000'000;
inline constexpr ReferenceTime kUnitsPerMillisecond = 10'000;

constexpr double ToSeconds(ReferenceTime time) { return static_cast<double>(time) * 1e-7; }

/// Truncates toward zero, as a conversion of a position does.
constexpr ReferenceTime FromSeconds(double seconds) {
    return static_cast<ReferenceTime>(seconds * static_cast<double>(kUnitsPerSecond));
}

}  // namespace DirectShow
