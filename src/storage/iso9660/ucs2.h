#pragma once

#include <string>
#include <string_view>

/// Joliet's form of a text: two bytes for each 16-bit unit, the high one first.
namespace iso9660 {

inline std::string ToUcs2(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit)};
    return bytes;
}

/// A last odd byte is no unit, and is left out.
inline std::u16string FromUcs2(std::string_view bytes) {
    std::u16string text;
    for (; bytes.size() >= sizeof(char16_t); bytes.remove_prefix(sizeof(char16_t))) {
        text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[0]) << 8 |
                                      static_cast<std::uint8_t>(bytes[1]));
    }
    return text;
}

}  // namespace iso9660
