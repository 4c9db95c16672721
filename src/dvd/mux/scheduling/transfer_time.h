#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

/// How long one byte takes at one bit per second.
inline constexpr double kByteTicksAtUnitRate = 8.0 * kTicksPerSecond;

/// How long `bytes` take at `rate` bits per second, rounded up.
constexpr Ticks TransferTime(std::int64_t bytes, double rate) {
    return static_cast<Ticks>(static_cast<double>(bytes) * kByteTicksAtUnitRate / rate + 0.999999999);
}

/// How many whole bytes arrive in `duration` at `rate` bits per second.
constexpr std::int64_t BytesTransferred(Ticks duration, double rate) {
    return static_cast<std::int64_t>(static_cast<double>(duration) * rate / kByteTicksAtUnitRate);
}
