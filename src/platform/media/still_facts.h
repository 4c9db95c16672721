#pragma once

#include <optional>
#include <string_view>

#include "platform/media/still_picture.h"

/// A still file's format, known by its content or, for TGA, by its name, and the facts its header gives.
namespace platform::media::still {

class HeaderReader;

/// The format that a file's signature, or for TGA its name, says it is of; nothing for one of no known
/// format.
std::optional<StillFormat> FormatOf(HeaderReader& reader, std::string_view name);

/// Nothing for a file of no known format, or one whose header is cut short or damaged.
std::optional<StillFacts> FactsOf(HeaderReader& reader, std::string_view name);

}  // namespace platform::media::still
