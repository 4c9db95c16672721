#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform::media {

/// A value of a file's header that its reader does not take, in the words of a refusal that names its
/// field: "<gives> (field <field>)<after>", as in "its header gives 9 channels (field nChannels), where sound
/// that is mixed down may have 8 at most".
struct HeaderFieldFault {
    std::string gives;  ///< What the header gives: "its header gives 9 channels".
    std::string field;  ///< The field's name in the format's own documents: "nChannels".
    std::string after;  ///< The rest, from its comma, most often ", where" and what is taken; or nothing.

    std::string Text() const { return gives + " (field " + field + ")" + after; }
};

/// A size of a part of a file that is refused, as "its <part> gives a size of <size> bytes (field
/// <field>)<after>": `part` names the chunk or box and where it begins.
inline HeaderFieldFault GivenSize(std::string_view part, std::uint64_t size, std::string field,
                                  std::string after) {
    return {"its " + std::string(part) + " gives a size of " + std::to_string(size) +
                (size == 1 ? " byte" : " bytes"),
            std::move(field), std::move(after)};
}

/// A value as a format's documents write it, in hexadecimal of at least `least_digits` digits: "0x100", or
/// "0x00" of 2.
inline std::string HexValue(std::uint64_t value, int least_digits) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string digits;
    for (; value != 0 || static_cast<int>(digits.size()) < least_digits; value >>= 4)
        digits.insert(digits.begin(), kDigits[value & 0xF]);
    return "0x" + digits;
}

}  // namespace platform::media
