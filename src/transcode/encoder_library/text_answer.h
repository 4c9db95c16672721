#pragma once

#include <cstdint>
#include <string_view>

namespace Vidurer {

/// Answers a text in the way of every text query of the library: the length in characters without the
/// terminator, and, when `buffer` is given, the text and a terminator. The buffer holds length + 1.
std::uint32_t AnswerText(std::u16string_view text, char16_t* buffer, std::uint32_t& length);

}  // namespace Vidurer
