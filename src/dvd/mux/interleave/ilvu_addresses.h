#pragma once

#include <cstdint>

class CVOBSNode;

// What the VOBUs of a block's last interleaved units hold in place of the next unit.
inline constexpr std::uint32_t kNoNextILVUStart = 0xFFFF'FFFF;
inline constexpr std::uint16_t kNoNextILVUSize = 0xFFFF;
/// The angle address of a VOBU whose cell ends before the next unit.
inline constexpr std::uint32_t kNoAngleDestination = 0x7FFF'FFFF;

/// Gives the VOBUs of a multiplexed VOB set the unit flags and the addresses by which a player finds its way
/// through the interleaved blocks.
void ComputeILVUAddresses(CVOBSNode& vobs);
