#pragma once

#include <concepts>

#include "core/util/arithmetic.h"

/// The user data of one DVD or CD-ROM sector, which is also one pack of a DVD program stream.
inline constexpr int kSectorSize = 2048;

/// How many sectors it takes to hold `bytes`.
template <std::integral T>
constexpr T SectorsFor(T bytes) {
    return DivideRoundingUp<T>(bytes, kSectorSize);
}
