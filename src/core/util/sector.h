#pragma once

#include <concepts>

#include "core/util/arithmetic.h"

/// The user data of one DVD or CD-ROM sector, which is also one pack of a DVD program stream.
inline constexpr int kSectorSize = 2048;

/// A sector behind the 6 bytes of copyright management information that a master may carry for it.
inline constexpr int kSectorSizeWithHeader = kSectorSize + 6;

/// How many sectors it takes to hold `bytes`.
template <std::integral T>
constexpr T SectorsFor(T bytes) {
    return DivideRoundingUp<T>(bytes, kSectorSize);
}
