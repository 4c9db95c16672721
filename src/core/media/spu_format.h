#pragma once

#include <cstddef>

// A subpicture unit (SPU) is a header, the run-length coded pixels, and a table of display control sequences.

/// The size of the unit (SPDSZ) and the offset of its table (SP_DCSQTA), two bytes each.
inline constexpr std::size_t kSPUHeaderSize = 4;
inline constexpr std::size_t kSPUTableOffsetField = 2;
/// What a player's buffer holds.
inline constexpr std::size_t kLargestSPU = 53'220;
inline constexpr std::size_t kLargestControlTable = kLargestSPU / 2;
/// What the unit's 16-bit sizes and offsets can express.
inline constexpr std::size_t kLargestSPUOffset = 0xFFFF;

/// The bytes of a whole unit, which is padded to an even size.
constexpr std::size_t SPUSize(std::size_t pixel_bytes, std::size_t table_bytes) {
    const std::size_t size = kSPUHeaderSize + pixel_bytes + table_bytes;
    return size + size % 2;
}
