#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

/// The factors by which a bit-reflected 32-bit CRC moves a 128-bit lane forward by 64 and by 16 bytes: for
/// each distance, that of the lane's lower 64 bits and that of its upper.
struct FoldFactors {
    std::uint64_t by_64_lower = 0;
    std::uint64_t by_64_upper = 0;
    std::uint64_t by_16_lower = 0;
    std::uint64_t by_16_upper = 0;
};

/// Whether this processor multiplies without carries, which `FoldLanes` needs.
bool CanFoldLanes();

/// Folds the 16-byte blocks of `bytes`, at least 64 bytes, into `lane`, so that the CRC of `lane` from 0 is
/// that of the folded bytes from `crc`; answers how many bytes were folded, the rest being fewer than 16.
/// Only where `CanFoldLanes`.
std::size_t FoldLanes(std::span<const std::uint8_t> bytes, std::uint32_t crc, const FoldFactors& factors,
                      std::array<std::uint8_t, 16>& lane);

}  // namespace platform
