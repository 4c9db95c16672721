#pragma once

#include <cstdint>

/// A time or a duration on MPEG's 27 MHz system clock.
using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 27'000'000;
/// One step of the 90 kHz clock in which time stamps are written.
inline constexpr Ticks kTicksPer90kHz = 300;
/// The 90 kHz clock's steps in a second: the unit of time stamps, of the VBV's delays and of the navigation
/// packs' times.
inline constexpr Ticks k90kHzTicksPerSecond = kTicksPerSecond / kTicksPer90kHz;
inline constexpr Ticks kPALFieldTicks = 540'000;
inline constexpr Ticks kNTSCFieldTicks = 450'450;

/// The largest multiple of the positive `step` that is not above `value`, which may be negative.
constexpr std::int64_t RoundDownToMultiple(std::int64_t value, std::int64_t step) {
    const std::int64_t truncated = value / step * step;
    return truncated > value ? truncated - step : truncated;
}

/// The multiple of the positive `step` nearest to `value`; halfway goes up.
constexpr std::int64_t RoundToNearestMultiple(std::int64_t value, std::int64_t step) {
    return RoundDownToMultiple(value + step / 2, step);
}

constexpr Ticks SecondsToTicks(double seconds) { return static_cast<Ticks>(seconds * kTicksPerSecond + 0.5); }

constexpr double TicksToSeconds(Ticks ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

/// The multiple of `step` nearest to a time in seconds.
constexpr Ticks RoundSecondsToGrid(double seconds, Ticks step) {
    return RoundToNearestMultiple(SecondsToTicks(seconds), step);
}
