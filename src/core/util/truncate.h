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
