#pragma once

#include <vector>

#include "pixmap/pixel_color.h"

namespace MenuCore {
class MenuEditor;
}

namespace Deduva {

/// A colour of a template's shapes that a subpicture cannot keep beside three others, and the one that it
/// is drawn in instead.
struct MergedShapeColor {
    PixelColor color;
    PixelColor shown_as;
};

/// The colours of the menu's shapes that its subpicture merges into others, the most used first: a
/// subpicture draws shapes in three colours. Colours of a smoothed edge alone are not told of.
std::vector<MergedShapeColor> FindMergedShapeColors(const MenuCore::MenuEditor& menu);

}  // namespace Deduva
