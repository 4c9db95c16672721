#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Helpers for 8-bit text. Only the letters A to Z have a case here.
namespace StringUtils {

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

/// Negative, zero or positive, by the bytes of the lower-case texts. The children of a tree are in this
/// order.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

/// The decimal number that begins the text after any white space, held to 32 bits; 0 if there is none.
std::int32_t ToLong(std::string_view text);
std::string FromLong(std::int32_t number);

/// The text that follows a length byte, as far as `bytes` reaches.
std::string FromPascal(std::span<const std::uint8_t> bytes);

/// Copies as much of the text as fits with a terminating zero, and answers the buffer.
char* CopyToBuffer(std::string_view text, std::span<char> buffer);

/// Field `number`, counted from 1, or the empty text. A delimiter in quotes or brackets ends no field.
std::string GetField(std::string_view text, std::size_t number, char delimiter);

/// "a, b and c", or with another word for the last: "a, b or c".
std::string ListOf(const std::vector<std::string>& items, std::string_view last = "and");

}  // namespace StringUtils
