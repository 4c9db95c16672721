#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

// What a player manages when it jumps over the units of other VOBs: its track buffer must feed the decoders
// until it reads again. Sizes and skips are in sectors, rates in bits per second.

/// No player is required to play on across a skip this long.
inline constexpr std::uint32_t kImpossibleSkip = 20'000;

/// The highest mux rate allowed before a jump; 0 for an impossible one.
double JumpMaxRate(std::uint32_t skip);
Ticks JumpTime(std::uint32_t skip);
Ticks ReadTime(std::uint32_t sectors);

/// The rate of `sectors` delivered in `duration`.
double ILVUBitRate(std::uint32_t sectors, Ticks duration);

/// The highest rate at which a unit lasts while it is read and the jump after it is made.
double LegalBitRate(std::uint32_t sectors, std::uint32_t skip);
