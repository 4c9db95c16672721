#pragma once

#include <cstdint>

#include "core/util/sector.h"

/// The sectors that share one error-correcting code, and are therefore lost together.
inline constexpr std::uint32_t kSectorsPerEccBlock = 16;

/// The copyright management information (CPR_MAI) that goes before each sector in a master's image.
inline constexpr int kSectorHeaderSize = kSectorSizeWithHeader - kSectorSize;

/// Its first byte.
namespace cpr_mai {

inline constexpr std::uint8_t kScrambled = 0x40;  ///< This sector is.
inline constexpr std::uint8_t kProtected = 0x08;  ///< Its file has sectors that are scrambled.
inline constexpr std::uint8_t kAudioProtection = 0x01;
inline constexpr std::uint32_t kCgmsMask = 0x3;

/// For copyrighted material, with the rule for copying it.
constexpr std::uint8_t Copyrighted(std::uint32_t cgms) { return static_cast<std::uint8_t>(0x80 | cgms << 4); }

}  // namespace cpr_mai
