#pragma once

#include <concepts>
#include <cstdint>

#include "core/util/arithmetic.h"

/// The user data of one DVD or CD-ROM sector, which is also one pack of a DVD program stream.
inline constexpr int kSectorSize = 2048;

/// A sector behind the 6 bytes of copyright management information that a master may carry for it.
inline constexpr int kSectorSizeWithHeader = kSectorSize + 6;

/// The figures of a CD's sectors, as ECMA-130 and the XA extension of CD-ROM define them.
namespace cd {

/// A sector with its synchronisation, headers and error detection and correction.
inline constexpr int kRawSectorSize = 2352;
/// The user data of a Mode 1 or Mode 2 Form 1 sector.
inline constexpr int kForm1DataSize = kSectorSize;
/// The user data of a Mode 2 Form 2 sector, which has error detection alone.
inline constexpr int kForm2DataSize = 2324;
/// The subheader twice, Form 2's data and its error detection: what follows a Mode 2 sector's header.
inline constexpr int kForm2UnitSize = 2336;
inline constexpr std::uint32_t kSectorsPerSecond = 75;
/// The two seconds before a track, and before the first sector of the program area.
inline constexpr std::uint32_t kPregapSectors = 2 * kSectorsPerSecond;

}  // namespace cd

/// How many sectors it takes to hold `bytes`.
template <std::integral T>
constexpr T SectorsFor(T bytes) {
    return DivideRoundingUp<T>(bytes, kSectorSize);
}
