#pragma once

#include "core/util/clock_ticks.h"

// How long one audio frame of a DVD lasts, at 48 kHz.

inline constexpr Ticks kLPCMFrameTicks = 45'000;
inline constexpr Ticks kMPEGAudioFrameTicks = 648'000;
inline constexpr Ticks kAC3FrameTicks = 864'000;
inline constexpr Ticks kDTSFrameTicks = 288'000;
