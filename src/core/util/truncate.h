#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

/// `value` without its fraction, held to the range of `T`; 0 when it is not a number.
template <std::integral T>
requires(sizeof(T) <= sizeof(std::int32_t)) constexpr T TruncateTo(double value) {
    if (value != value) return 0;
    return static_cast<T>(
        std::clamp<double>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

/// The low 32 bits of `value` without its fraction; 0 when it does not fit 64 bits.
constexpr std::uint32_t TruncateToLow32(double value) {
    const bool fits = value >= -0x1p63 && value < 0x1p63;
    return fits ? static_cast<std::uint32_t>(static_cast<std::int64_t>(value)) : 0;
}
