#pragma once

#include <cstdint>

class CBlockNode;

// `next_skip` is the longest jump, in sectors, into the block that follows seamlessly, or 0. Both functions
// return the like for this block, and throw when a player could not make the jumps without a pause.

/// Before multiplexing: gives every VOBU its mux rate and its interleaved unit. In a contiguous block, the
/// VOBUs that lead into an interleaved one become the pre-unit.
std::uint32_t PlanBlockInterleave(CBlockNode& block, std::uint32_t next_skip);

/// After multiplexing: checks the plan against the SCRs and sizes that came out.
std::uint32_t VerifyBlockInterleave(CBlockNode& block, std::uint32_t next_skip);
