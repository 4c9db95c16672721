#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Conversions between 8-bit text, which is UTF-8, and 16-bit text.
namespace unicode {

// Text of the host. A file name need not be UTF-8, so a byte that belongs to no character is widened to one
// of U+DC80 to U+DCFF and narrowed to itself again: any 8-bit text survives the round trip.

std::u16string ConvertByteToWide(std::string_view text);
/// Any other half of a surrogate pair becomes U+FFFD.
std::string ConvertWideToByte(std::u16string_view wide);
/// Nothing if `ConvertWideToByte` would have to replace a character.
std::optional<std::string> ConvertUnicodeToLocalEncoding(std::u16string_view wide);

inline std::u16string ConvertLocalEncodingToUnicode(std::string_view text) { return ConvertByteToWide(text); }
inline std::u16string WidenBytes(std::string_view text) { return ConvertByteToWide(text); }

// 16-bit text as node trees store it: each unit is encoded on its own, so a surrogate pair takes six bytes.

std::string EncodeStoredText(std::u16string_view wide);
/// Also reads four-byte sequences. A malformed byte becomes U+FFFD.
std::u16string DecodeStoredText(std::string_view text);

// Cutting 8-bit text without splitting a character. A malformed byte counts as one.

std::size_t CountCharacters(std::string_view text);
std::string_view FirstCharacters(std::string_view text, std::size_t count);
std::string_view FirstBytes(std::string_view text, std::size_t max_bytes);

// 16-bit text.

/// At most `count` units, without splitting a surrogate pair.
std::u16string_view FirstUnits(std::u16string_view wide, std::size_t count);
/// Whether every unit is below 256.
bool FitsInBytes(std::u16string_view wide);
/// The 8-bit form of a text that `FitsInBytes`.
std::optional<std::string> NarrowIfPossible(std::u16string_view wide);
/// Between big-endian and little-endian units.
std::u16string SwapBytesw(std::u16string_view wide);
inline std::u16string CopyWideString(std::u16string_view wide) { return std::u16string(wide); }
/// Each unit extended with zeros; surrogates are not joined.
inline std::u32string WidenToLong(std::u16string_view wide) { return {wide.begin(), wide.end()}; }

// 16-bit text in fixed fields, where a zero ends it.

/// 0 for a null pointer.
std::size_t StrLen(const char16_t* text);
/// Copies what fits and fills the rest with zeros; a full field has no terminator.
void CopyWide(std::span<char16_t> field, std::u16string_view text);
/// As `CopyWide`, but always with a terminator.
void CopyWideTerminated(std::span<char16_t> field, std::u16string_view text);
/// Whether the texts agree in their first `count` units.
bool EqualWide(std::u16string_view a, std::u16string_view b, std::size_t count);
/// Null if the unit does not occur.
const char16_t* FindLastWide(std::u16string_view text, char16_t unit);

}  // namespace unicode
