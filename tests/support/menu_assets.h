#pragma once

#include <string>
#include <vector>

#include "model/project/assets/palette_editor.h"

class ZREditor;

namespace test {

/// Imports the file into the project, and answers the entries of the media palette that list its streams, as
/// a host hands them to the making of a menu.
std::vector<PaletteEntryEditor> ImportMenuAssets(const ZREditor& project, const std::string& path);

/// A black 720 x 480 still, written as `path` and imported.
std::vector<PaletteEntryEditor> ImportBlackStill(const ZREditor& project, const std::string& path);

}  // namespace test
