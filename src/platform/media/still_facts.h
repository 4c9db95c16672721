#pragma once

#include <optional>
#include <string_view>

#include "platform/media/still_picture.h"

/// A still file's format, known by its content or, for TGA, by its name, and the facts its header gives.
namespace platform::media::still {

class HeaderReader;

/// Nothing for a file of no known format, or one whose header is cut short.
std::optional<StillFacts> FactsOf(HeaderReader& reader, std::string_view name);

}  // namespace platform::media::still
