#pragma once

#include <string_view>

#include "core/util/string_utils.h"

namespace Image {

/// How a search compares file names.
enum class NameMatch { Exact, IgnoreCase };

inline bool NamesMatch(std::string_view a, std::string_view b, NameMatch match) {
    return match == NameMatch::Exact ? a == b : StringUtils::EqualNoCase(a, b);
}

}  // namespace Image
