#pragma once

#include "core/util/clock_ticks.h"

/// A time on the 1,323,000,000 Hz audio clock, on which 27 MHz ticks and 44.1 kHz samples are both whole.
using AudioTicks = std::int64_t;

inline constexpr AudioTicks kAudioTicksPerTick = 49;
inline constexpr AudioTicks kAudioTicksPerSecond = kAudioTicksPerTick * kTicksPerSecond;
