#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/media/dvd_file_names.h"

// The files of a mounted disc, which may show their names in lower case.

/// The last component, after a separator of either kind, in upper case.
std::string ExistingFileName(std::string_view path);

/// Nothing for a file that is not of the video zone. The video manager is title set 0.
std::optional<TitleSetFileName> ParseExistingFileName(std::string_view path);
