#pragma once

#include <cstdint>
#include <string>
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

/// A layer of the template whose shapes a subpicture shows as its background, as they are white or merge
/// with it: its button shows no highlight.
struct WhiteShape {
    std::string label;
    PixelColor color;    ///< The one that the layer draws most of.
    std::string sf_ref;  ///< The layer's picture.
    std::uint32_t stream_id = 0;
};

/// What a subpicture draws otherwise than the menu's shapes are drawn: the colours that it merges into
/// others, the most used first, as a subpicture draws shapes in three colours (colours of a smoothed edge
/// alone are not told of); and the layers whose shapes are all keyed to its background, in the menu's order.
struct ShapeColorNotes {
    std::vector<MergedShapeColor> merged;
    std::vector<WhiteShape> white;
};

ShapeColorNotes FindShapeColorNotes(const MenuCore::MenuEditor& menu);

}  // namespace Deduva
