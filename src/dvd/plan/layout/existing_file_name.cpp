/*
 * Reduces a path to an upper-case file name and parses that, trying the three fixed names of the
 * video manager before the general pattern for title sets.
 */
#include "dvd/plan/layout/existing_file_name.h"

#include <algorithm>

#include "core/util/ascii.h"
#include "core/util/path_strings.h"

std::string ExistingFileName(std::string_view path) {
    // Turning all separators into backslashes first lets one leaf-name rule serve both kinds of
    // path.
    std::string name = GetLeafName(ToBackslashes(path));
    std::ranges::transform(name, name.begin(), ascii::ToUpper);
    return name;
}

std::optional<TitleSetFileName> ParseExistingFileName(std::string_view path) {
    const std::string name = ExistingFileName(path);
    if (name == kVideoManagerIFO) return TitleSetFileName{.type = TitleSetFileName::Type::IFO};
    if (name == kVideoManagerVOB) return TitleSetFileName{.type = TitleSetFileName::Type::VOB};
    if (name == kVideoManagerBUP) return TitleSetFileName{.type = TitleSetFileName::Type::BUP};

    const std::optional<TitleSetFileName> parsed = ParseTitleSetFileName(name);
    return parsed && parsed->zone == TitleSetFileName::Zone::Video ? parsed : std::nullopt;
}
