#pragma once

#include "core/util/clock_ticks.h"

/// How long a VOBU of DVD-Video lasts, which a group of pictures makes one of at least.
namespace vobu_lengths {

inline constexpr Ticks kShortest = kTicksPerSecond * 4 / 10;
inline constexpr Ticks kLongest = kTicksPerSecond;
/// The last VOBU of a cell may run on a little.
inline constexpr Ticks kLongestLast = kTicksPerSecond * 12 / 10;

}  // namespace vobu_lengths
