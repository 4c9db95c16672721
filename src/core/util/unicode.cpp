/*
 * Converts between UTF-8 and UTF-16 and cuts or copies text without breaking characters.
 * `DecodeFirst` is the one reader of UTF-8: it reports a malformed byte as a sequence of length 1,
 * so each loop over it moves forward, and each caller decides what such a byte becomes. Host text
 * escapes it as a low surrogate that `Narrow` turns back into the byte, whereas stored text
 * replaces it. Surrogates are likewise judged by the callers.
 */
#include "core/util/unicode.h"

#include <algorithm>
#include <bit>

namespace unicode {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = (1 << kSurrogateBits) - 1;

constexpr int kContinuationBits = 6;
constexpr char32_t kContinuationMask = (1 << kContinuationBits) - 1;
constexpr unsigned char kContinuationMark = 0x80;

constexpr bool IsHighSurrogate(char32_t c) { return (c & ~kSurrogateMask) == kHighSurrogates; }
constexpr bool IsLowSurrogate(char32_t c) { return (c & ~kSurrogateMask) == kLowSurrogates; }
constexpr bool IsSurrogate(char32_t c) { return IsHighSurrogate(c) || IsLowSurrogate(c); }
constexpr bool IsEscapedByte(char32_t c) { return c >= kLowSurrogates + 0x80 && c <= kLowSurrogates + 0xFF; }

// The shortest UTF-8 form of a code point. The encoder writes this length and the decoder accepts
// no other.
constexpr std::size_t EncodedLength(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < kFirstSupplementary ? 3 : 4;
}

struct Sequence {
    std::optional<char32_t> code_point;  // Nothing for a malformed byte.
    std::size_t length = 1;
};

// The sequence that begins a text. Surrogates are let through, for the caller to judge.
Sequence DecodeFirst(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    // The number of leading one bits gives the length: none for ASCII, one for a continuation
    // byte, which cannot begin a sequence, and two to four for a lead byte. The text must not be
    // empty.
    const auto length = static_cast<std::size_t>(std::countl_one(lead));
    if (length == 0) return {lead};
    if (length == 1 || length > 4 || length > text.size()) return {};

    // Masks off the length marks and then appends six bits for each byte: E2 82 AC gives 2, then
    // 0x82, then 0x20AC.
    char32_t c = lead & (0xFF >> length);
    for (const unsigned char byte : text.substr(1, length - 1)) {
        if ((byte & ~kContinuationMask) != kContinuationMark) return {};
        c = c << kContinuationBits | (byte & kContinuationMask);
    }
    // Refuses longer forms than needed, such as C0 80 for zero, and values past the last code
    // point.
    if (EncodedLength(c) != length || c > kLastCodePoint) return {};
    return {c, length};
}

void AppendUtf8(std::string& text, char32_t c) {
    const std::size_t length = EncodedLength(c);
    // The cast to `char` keeps the low eight bits: for three bytes, 0xFF00 >> 3 is 0x1FE0, which
    // leaves the mark 0xE0.
    const unsigned lead_mark = length == 1 ? 0 : 0xFF00 >> length;
    std::size_t shift = kContinuationBits * (length - 1);
    text += static_cast<char>(lead_mark | c >> shift);
    while (shift > 0) {
        shift -= kContinuationBits;
        text += static_cast<char>(kContinuationMark | (c >> shift & kContinuationMask));
    }
}

// U+1F600 becomes D83D DE00. The low half needs no subtraction because 0x10000 has no bits among
// the lowest ten. Single surrogates are appended unchanged, which the escapes of
// `ConvertByteToWide` and the halves in stored text depend on.
void AppendUtf16(std::u16string& wide, char32_t c) {
    if (c >= kFirstSupplementary) {
        wide += static_cast<char16_t>(kHighSurrogates + ((c - kFirstSupplementary) >> kSurrogateBits));
        c = kLowSurrogates + (c & kSurrogateMask);
    }
    wide += static_cast<char16_t>(c);
}

struct Narrowed {
    std::string text;
    bool exact = true;
};

// Pairs are tested before escaped bytes, since a low half from DC80 to DCFF that follows a high
// half belongs to a character. `exact` turns false only when a unit had to be replaced.
Narrowed Narrow(std::u16string_view wide) {
    Narrowed result;
    result.text.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t c = wide[i];
        if (!IsSurrogate(c)) {
            AppendUtf8(result.text, c);
        } else if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            // Advancing `i` here also steps over the low half.
            const char32_t offset = (c & kSurrogateMask) << kSurrogateBits | (wide[++i] & kSurrogateMask);
            AppendUtf8(result.text, kFirstSupplementary + offset);
        } else if (IsEscapedByte(c)) {
            result.text += static_cast<char>(c - kLowSurrogates);
        } else {
            AppendUtf8(result.text, kReplacement);
            result.exact = false;
        }
    }
    return result;
}

}  // namespace

std::u16string ConvertByteToWide(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    while (!text.empty()) {
        Sequence next = DecodeFirst(text);
        if (!next.code_point || IsSurrogate(*next.code_point)) {
            // Resets the length to 1, so a surrogate encoded in three bytes is escaped byte by
            // byte and comes back as the same three bytes. The sum stays within DC80 to DCFF
            // because an ASCII byte always decodes.
            next = {kLowSurrogates + static_cast<unsigned char>(text.front())};
        }
        AppendUtf16(wide, *next.code_point);
        text.remove_prefix(next.length);
    }
    return wide;
}

std::string ConvertWideToByte(std::u16string_view wide) { return Narrow(wide).text; }

std::optional<std::string> ConvertUnicodeToLocalEncoding(std::u16string_view wide) {
    Narrowed result = Narrow(wide);
    if (!result.exact) return std::nullopt;
    return std::move(result.text);
}

std::string EncodeStoredText(std::u16string_view wide) {
    std::string text;
    text.reserve(wide.size());
    // U+1F600 is stored as ED A0 BD ED B8 80, one group of three bytes for each half.
    for (const char16_t unit : wide) AppendUtf8(text, unit);
    return text;
}

std::u16string DecodeStoredText(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    while (!text.empty()) {
        const Sequence next = DecodeFirst(text);
        // Halves stored separately are appended one after the other and so form their pair again.
        AppendUtf16(wide, next.code_point.value_or(kReplacement));
        text.remove_prefix(next.length);
    }
    return wide;
}

// A surrogate pair in stored form counts as two.
std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (; !text.empty(); ++count) text.remove_prefix(DecodeFirst(text).length);
    return count;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    // Each character takes at least one byte, so a count as large as the byte length cannot cut
    // anything.
    if (count >= text.size()) return text;
    std::size_t end = 0;
    for (; count > 0 && end < text.size(); --count) end += DecodeFirst(text.substr(end)).length;
    return text.substr(0, end);
}

std::string_view FirstBytes(std::string_view text, std::size_t max_bytes) {
    if (max_bytes >= text.size()) return text;
    for (std::size_t end = 0;;) {
        const std::size_t next = end + DecodeFirst(text.substr(end)).length;
        // Always reached before the text runs out, because `max_bytes` is below its size. With a
        // limit of 3, an "a" followed by a three-byte character is cut to "a".
        if (next > max_bytes) return text.substr(0, end);
        end = next;
    }
}

std::u16string_view FirstUnits(std::u16string_view wide, std::size_t count) {
    const bool splits_pair =
        count > 0 && count < wide.size() && IsHighSurrogate(wide[count - 1]) && IsLowSurrogate(wide[count]);
    return wide.substr(0, splits_pair ? count - 1 : count);
}

bool FitsInBytes(std::u16string_view wide) {
    return std::ranges::all_of(wide, [](char16_t unit) { return unit <= 0xFF; });
}

// The result is UTF-8 and not one byte per unit: U+00E9 becomes C3 A9.
std::optional<std::string> NarrowIfPossible(std::u16string_view wide) {
    if (!FitsInBytes(wide)) return std::nullopt;
    return ConvertWideToByte(wide);
}

std::u16string SwapBytesw(std::u16string_view wide) {
    std::u16string swapped(wide);
    // The cast drops what the shift moves above 16 bits: 0x1234 becomes 0x3412.
    for (char16_t& unit : swapped) unit = static_cast<char16_t>(unit << 8 | unit >> 8);
    return swapped;
}

std::size_t StrLen(const char16_t* text) { return text ? std::u16string_view(text).size() : 0; }

void CopyWide(std::span<char16_t> field, std::u16string_view text) {
    // `copy` returns how many units it wrote, and the zeros start from there.
    std::ranges::fill(field.subspan(text.copy(field.data(), field.size())), u'\0');
}

void CopyWideTerminated(std::span<char16_t> field, std::u16string_view text) {
    // For an empty field the subtraction wraps to the largest size, yet `CopyWide` still writes
    // nothing, as it is bound by the field.
    CopyWide(field, text.substr(0, field.size() - 1));
}

// A text shorter than `count` is compared at its full length: "ab" and "abc" agree for a count of
// 2 but not of 3.
bool EqualWide(std::u16string_view a, std::u16string_view b, std::size_t count) {
    return a.substr(0, count) == b.substr(0, count);
}

// The pointer leads into the caller's text and is valid only as long as that is.
const char16_t* FindLastWide(std::u16string_view text, char16_t unit) {
    const std::size_t position = text.rfind(unit);
    return position == text.npos ? nullptr : &text[position];
}

}  // namespace unicode
