#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

class CBlockNode;
class TickleCounter;

/// What a block asks of the one played seamlessly before it. The default asks nothing.
struct BlockJoin {
    Ticks first_scr = 0;     ///< Negative: delivery starts this long before the earlier block has played.
    std::uint32_t skip = 0;  ///< The longest jump into the block, in sectors.
};

/// Interleaves and schedules a block whose packs are planned, and gives its VOBUs their SCRs and pack counts.
/// An interleave that fails its verification is planned once more, from the SCRs of the first attempt.
BlockJoin MuxBlockWithRetry(CBlockNode& block, const BlockJoin& following, TickleCounter& progress);
