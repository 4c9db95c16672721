#pragma once

#include <vector>

#include "cli/authoring/title_media.h"

class PGCEditor;

namespace cli {

/// Appends a title, to which the one before it goes on. The first title sets the project up for a disc of its
/// television standard, which starts with it.
///
/// `chapters` are seconds, in any order. Each moves to the nearest group of pictures, and there is always one
/// at 0. After a `Failure` the project is not fit to be saved.
PGCEditor AddTitle(const ZREditor& project, const TitleMedia& media, const std::vector<double>& chapters);

}  // namespace cli
