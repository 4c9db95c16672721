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

/// The menu's layers whose shapes are all keyed to the subpicture's background, in the menu's order.
std::vector<WhiteShape> FindWhiteShapes(const MenuCore::MenuEditor& menu);

/// The colours of the menu's shapes that its subpicture merges into others, the most used first: a
/// subpicture draws shapes in three colours. Colours of a smoothed edge alone are not told of.
std::vector<MergedShapeColor> FindMergedShapeColors(const MenuCore::MenuEditor& menu);

}  // namespace Deduva
