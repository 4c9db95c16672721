#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

/// Turns a zero-terminated text, in place, into a length byte and at most 255 characters with no terminator.
inline char* CToLengthPrefixed(char* text) {
    const auto length = std::min<std::size_t>(std::strlen(text), std::numeric_limits<std::uint8_t>::max());
    std::memmove(text + 1, text, length);
    text[0] = static_cast<char>(length);
    return text;
}
