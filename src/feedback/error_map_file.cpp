/*
 * Decodes a whole message file into UTF-16 once, in the constructor, and answers each lookup by
 * scanning that text from the top. The helpers cut lines and words off the front of string views,
 * so the stored text stays as it was and a lookup can be repeated.
 */
#include "feedback/error_map_file.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

#include "core/util/ascii.h"
#include "core/util/byte_order.h"
#include "storage/files/file_utilities.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kEndOfFile = 0xFFFF;
constexpr std::u16string_view kLineEnds = u"\n\r\u2028";
constexpr std::u16string_view kBlanks = u" \t\v\f\u00A0\u3000";

// The bytes FF FE at the start read as the mark in little-endian order and so select that order.
// An odd last byte is ignored, the mark itself is dropped, and the text ends before the first
// 0xFFFF.
std::u16string Decode(std::span<const std::uint8_t> bytes) {
    const bool little_endian =
        bytes.size() >= 2 && LoadLittleEndian<std::uint16_t>(bytes.data()) == kByteOrderMark;
    const auto load = little_endian ? LoadLittleEndian<std::uint16_t> : LoadBigEndian<std::uint16_t>;

    std::u16string text;
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2) text += load(&bytes[at]);
    if (text.starts_with(kByteOrderMark)) text.erase(0, 1);
    return text.substr(0, text.find(kEndOfFile));
}

// Splits off all that comes before `end`, which may be npos.
std::u16string_view Take(std::u16string_view& text, std::size_t end) {
    const std::u16string_view head = text.substr(0, end);
    text.remove_prefix(head.size());
    return head;
}

// On a line of blanks only, the search gives npos, and `Take` then leaves the line empty.
void SkipBlanks(std::u16string_view& line) { Take(line, line.find_first_not_of(kBlanks)); }

std::u16string_view TakeWord(std::u16string_view& line) {
    SkipBlanks(line);
    return Take(line, line.find_first_of(kBlanks));
}

// Hexadecimal takes digits only, up to the first other character, so a negative code is written as its
// 32-bit pattern.
std::uint32_t ParseHexadecimal(std::string_view digits) {
    std::uint32_t value = 0;
    for (const char digit : digits) {
        const std::optional<unsigned> nibble = ascii::HexDigitValue(digit);
        if (!nibble) break;
        // Digits past the eighth push the earliest ones out of the 32 bits.
        value = value << 4 | *nibble;
    }
    return value;
}

// Both notations reach the same number: "xFFFFB5BC" and "-19012" each give -19012, the first
// through the cast from unsigned.
std::int32_t ParseCode(std::u16string_view word) {
    const std::string low_bytes(word.begin(), word.end());
    const bool hexadecimal = low_bytes.starts_with('x') || low_bytes.starts_with('X');
    return static_cast<std::int32_t>(hexadecimal ? ParseHexadecimal(std::string_view(low_bytes).substr(1))
                                                 : std::strtoll(low_bytes.c_str(), nullptr, 10));
}

}  // namespace

CErrorMapFile::CErrorMapFile(const std::string& path) {
    try {
        contents_ = Decode(GetBinaryFileData(FileSpec(path)));
    } catch (const std::exception&) {
        // A failure to translate must not take the place of the failure that is being reported.
    }
}

std::u16string CErrorMapFile::GetText(std::int32_t code) const {
    // The step removes the character that ended the line; after a last line without one, nothing
    // is left and it does nothing.
    for (std::u16string_view rest = contents_; !rest.empty(); Take(rest, 1)) {
        std::u16string_view line = Take(rest, rest.find_first_of(kLineEnds));
        if (ParseCode(TakeWord(line)) != code) continue;
        TakeWord(line);
        SkipBlanks(line);
        return std::u16string(line);
    }
    return {};
}
