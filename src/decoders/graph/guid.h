#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace DirectShow {

/// A 128-bit identifier of a media type, a format, a time format or a filter class, as the media formats
/// write it: "{E436EB83-524F-11CE-9F53-0020AF0BA770}".
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    /// Parses the braced text form at compile time; a malformed text does not compile.
    static consteval Guid Parse(std::string_view text);

    /// The identifier whose first word is `four_cc` in file order ("dvsd" reads 0x64737664), the rest
    /// that of every four-character subtype: {xxxxxxxx-0000-0010-8000-00AA00389B71}.
    static constexpr Guid FromFourCC(std::uint32_t four_cc);

    bool IsNull() const { return *this == Guid{}; }
    std::string ToString() const;

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {

consteval std::uint32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    throw "not a hexadecimal digit";
}

consteval std::uint32_t HexField(std::string_view text, std::size_t from, std::size_t digits) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value << 4 | HexDigit(text[from + i]);
    return value;
}

}  // namespace detail

consteval Guid Guid::Parse(std::string_view text) {
    // {01234567-0123-0123-0123-0123456789AB}: braces, 32 digits and four dashes.
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        throw "not a braced identifier";
    Guid guid;
    guid.data1 = detail::HexField(text, 1, 8);
    guid.data2 = static_cast<std::uint16_t>(detail::HexField(text, 10, 4));
    guid.data3 = static_cast<std::uint16_t>(detail::HexField(text, 15, 4));
    guid.data4[0] = static_cast<std::uint8_t>(detail::HexField(text, 20, 2));
    guid.data4[1] = static_cast<std::uint8_t>(detail::HexField(text, 22, 2));
    for (std::size_t i = 0; i < 6; ++i)
        guid.data4[2 + i] = static_cast<std::uint8_t>(detail::HexField(text, 25 + 2 * i, 2));
    return guid;
}

constexpr Guid Guid::FromFourCC(std::uint32_t four_cc) {
    return {four_cc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

/// A four-character code in file order: the first character in the least significant byte.
constexpr std::uint32_t FileOrderFourCC(const char (&tag)[5]) {
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<std::uint8_t>(tag[i]);
    return word;
}

}  // namespace DirectShow
