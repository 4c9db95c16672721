/*
 * Compares, converts and splits 8-bit text without the host's locale deciding the case of a
 * letter. Field splitting rests on `FieldLength`, which `GetField` calls once for each field it
 * passes.
 */
#include "core/util/string_utils.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/util/ascii.h"

namespace StringUtils {
namespace {

std::string Mapped(std::string_view text, char (*map)(char)) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), map);
    return result;
}

std::size_t FieldLength(std::string_view text, char delimiter) {
    constexpr std::string_view kOpeners = "\"(<[{";
    constexpr std::string_view kClosers = "\")>]}";

    // The closers still due, innermost last. A delimiter counts only while this is empty, so an
    // opener that is never closed carries the field to the end of the text.
    std::string awaited;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Tested before the openers, because a quote is both: the second one has to close, not
        // nest. A closer that is not the one awaited is ordinary text.
        if (awaited.ends_with(text[i])) {
            awaited.pop_back();
        } else if (const std::size_t kind = kOpeners.find(text[i]); kind != kOpeners.npos) {
            awaited += kClosers[kind];
        } else if (text[i] == delimiter && awaited.empty()) {
            return i;
        }
    }
    return text.size();
}

}  // namespace

std::string ToLower(std::string_view text) { return Mapped(text, ascii::ToLower); }
std::string ToUpper(std::string_view text) { return Mapped(text, ascii::ToUpper); }

int CompareNoCase(std::string_view a, std::string_view b) {
    const char* left = a.data();
    const char* right = b.data();
    for (const char* const end = left + std::min(a.size(), b.size()); left != end; ++left, ++right) {
        if (*left == *right) continue;
        // Unsigned, so that bytes from 0x80 up sort after ASCII.
        const int difference = static_cast<unsigned char>(ascii::ToLower(*left)) -
                               static_cast<unsigned char>(ascii::ToLower(*right));
        if (difference != 0) return difference;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

std::int32_t ToLong(std::string_view text) {
    using Limits = std::numeric_limits<std::int32_t>;
    // The copy supplies the terminating zero that a view need not have. "99999999999" fits 64 bits
    // and is then clamped to 2147483647.
    const long long number = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(number, Limits::min(), Limits::max()));
}

std::string FromLong(std::int32_t number) { return std::to_string(number); }

std::string FromPascal(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    // A length byte of 5 with only 3 bytes behind it gives those 3.
    const auto text = bytes.subspan(1, std::min<std::size_t>(bytes.front(), bytes.size() - 1));
    return {text.begin(), text.end()};
}

char* CopyToBuffer(std::string_view text, std::span<char> buffer) {
    // `copy` returns the number of characters copied, which is where the zero belongs. An empty
    // buffer has no room even for that and is left alone.
    if (!buffer.empty()) buffer[text.copy(buffer.data(), buffer.size() - 1)] = '\0';
    return buffer.data();
}

std::string GetField(std::string_view text, std::size_t number, char delimiter) {
    for (; number > 0; --number) {
        const std::size_t length = FieldLength(text, delimiter);
        if (number == 1) return std::string(text.substr(0, length));
        // No delimiter is left, so the wanted field does not exist. For "a,(b,c),d" and field 2,
        // the first pass removes "a," and the second returns "(b,c)".
        if (length == text.size()) break;
        text.remove_prefix(length + 1);
    }
    return {};
}

std::string ListOf(const std::vector<std::string>& items, std::string_view last) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && i + 1 == items.size()) {
            list += ' ';
            list += last;
            list += ' ';
        } else if (i > 0) {
            list += ", ";
        }
        list += items[i];
    }
    return list;
}

}  // namespace StringUtils
