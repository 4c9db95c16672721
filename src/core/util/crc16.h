#pragma once

#include <cstdint>

/// The 16-bit CRC of x^16 + x^15 + x^2 + 1 that MPEG audio and AC-3 frames carry, fed `count` bits of
/// `value`, the most significant first. A stream's own checks start it at 0 (AC-3) or at all ones (MPEG
/// audio).
constexpr std::uint16_t Crc16Step(std::uint16_t crc, std::uint32_t value, int count) {
    constexpr std::uint16_t kPolynomial = 0x8005;
    for (int bit = count - 1; bit >= 0; --bit) {
        const bool differs = (crc >> 15) != (value >> bit & 1);
        crc = static_cast<std::uint16_t>(crc << 1 ^ (differs ? kPolynomial : 0));
    }
    return crc;
}
