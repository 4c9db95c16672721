/*
 * Classifies and converts single characters by comparing them with ASCII ranges, so the functions
 * also work in constant expressions. Bytes above 127 belong to no class and pass through the case
 * functions unchanged, whether `char` is signed or not.
 */
#pragma once

#include <optional>

/// Character classes of the "C" locale, whatever locale the host has chosen.
namespace ascii {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
constexpr bool IsWordCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
// The range from tab to carriage return includes line feed, vertical tab and form feed.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }

constexpr char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::optional<unsigned> HexDigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    // Either case will do: 'C' becomes 'c' and gives 2 + 10 = 12.
    if (ToLower(c) >= 'a' && ToLower(c) <= 'f') return ToLower(c) - 'a' + 10;
    return std::nullopt;
}

/// The byte that two hexadecimal digits spell.
constexpr std::optional<unsigned char> HexByteValue(char high, char low) {
    if (!HexDigitValue(high) || !HexDigitValue(low)) return std::nullopt;
    // '4' and 'B' give 4 << 4 | 11, which is 75.
    return static_cast<unsigned char>(*HexDigitValue(high) << 4 | *HexDigitValue(low));
}

}  // namespace ascii
