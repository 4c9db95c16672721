#pragma once

#include <concepts>
#include <type_traits>

/// How many units it takes to hold `amount`, which is not negative.
template <std::integral T>
constexpr T DivideRoundingUp(T amount, std::type_identity_t<T> unit) {
    return amount / unit + (amount % unit != 0);
}

/// The first multiple of `unit` at or after `amount`, which is not negative.
template <std::integral T>
constexpr T RoundUpToMultiple(T amount, std::type_identity_t<T> unit) {
    return DivideRoundingUp(amount, unit) * unit;
}
