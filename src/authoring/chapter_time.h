#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace authoring {

/// The seconds of "90", "1:30" or "0:01:30", each of which may end in a fraction such as ".5".
std::optional<double> ParseTime(std::string_view text);

/// "0:01:30.50".
std::string FormatTime(double seconds);

}  // namespace authoring
