#pragma once

#include <cstdint>

/// Four characters as one word, the first in the most significant byte: `FourCC("OSer")` is 0x4F536572.
constexpr std::uint32_t FourCC(const char (&tag)[5]) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = word << 8 | static_cast<std::uint8_t>(tag[i]);
    return word;
}
