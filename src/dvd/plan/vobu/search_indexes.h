#pragma once

#include <cstddef>

#include "core/util/clock_ticks.h"

class CVOBSNode;

/// Places among the 42 search targets of a VOBU. The timed ones lie between, the nearest in the middle.
namespace SearchSlot {
inline constexpr std::size_t kNextWithVideo = 0;
inline constexpr std::size_t kNext = 20;
inline constexpr std::size_t kPrevious = 21;
inline constexpr std::size_t kPreviousWithVideo = 41;
}  // namespace SearchSlot

constexpr bool VOBUContainsTime(Ticks start, Ticks time, Ticks end) { return start <= time && time < end; }

/// Finds for every VOBU those of its cell that a player jumps to when it searches forwards or backwards.
void ComputeVOBUSearchIndexes(CVOBSNode& vobs);
