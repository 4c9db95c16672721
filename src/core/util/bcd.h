#pragma once

#include <cstdint>

/// Binary-coded decimal, as CD addresses, DVD play times and SMPTE time codes store their numbers: each
/// decimal digit in four bits, the lowest digit lowest. A field of two digits keeps the low byte.
constexpr std::uint32_t ToBcd(std::uint32_t value) {
    std::uint32_t bcd = 0;
    for (int shift = 0; value != 0; shift += 4, value /= 10) bcd |= value % 10 << shift;
    return bcd;
}

constexpr std::uint32_t FromBcd(std::uint32_t bcd) {
    std::uint32_t value = 0;
    for (std::uint32_t scale = 1; bcd != 0; scale *= 10, bcd >>= 4) value += (bcd & 0xF) * scale;
    return value;
}
