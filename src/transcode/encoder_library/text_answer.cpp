/*
 * Sets the length on each call but copies only into a non-null buffer, so callers can size it
 * first.
 */
#include "transcode/encoder_library/text_answer.h"

#include <algorithm>

#include "transcode/encoder_library/status.h"

namespace Vidurer {

std::uint32_t AnswerText(std::u16string_view text, char16_t* buffer, std::uint32_t& length) {
    length = static_cast<std::uint32_t>(text.size());
    if (buffer) *std::ranges::copy(text, buffer).out = u'\0';
    return kOk;
}

}  // namespace Vidurer
