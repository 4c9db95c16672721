#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/util/geometry.h"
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
/// with it, or that has no pixel opaque enough to show: its button shows no highlight, or for the overlay,
/// none of the page buttons that take their highlight from it.
struct WhiteShape {
    std::string label;
    PixelColor color;    ///< The one that the layer draws most of.
    std::string sf_ref;  ///< The layer's picture.
    std::uint32_t stream_id = 0;
    bool empty = false;    ///< No pixel of it is opaque enough for a subpicture to show.
    bool overlay = false;  ///< It is the menu's overlay, which has no button of its own.
};

/// Where the overlay, the subpicture that a menu's background shows, draws pixels that a highlight lights:
/// those at least half opaque that are not keyed to the subpicture's background.
class OverlayShapes {
public:
    /// `lit` holds, row by row, whether each pixel of the overlay's decoded picture of `picture` is lit. The
    /// picture shows `shown` of a layer of `layer`.
    OverlayShapes(const PiRect& shown, PiSize layer, PiSize picture, std::vector<bool> lit);

    /// Whether a highlight over `bounds` lights any of them, where the overlay's layer lies on `item`, both
    /// in fractions of the frame.
    bool LightsWithin(const PiDRect& item, const PiDRect& bounds) const;

private:
    PiRect shown_;
    PiSize layer_;
    PiSize picture_;
    std::vector<bool> lit_;
};

/// What a subpicture draws otherwise than the menu's shapes are drawn: the colours that it merges into
/// others, the most used first, as a subpicture draws shapes in three colours (colours of a smoothed edge
/// alone are not told of); and the layers whose shapes are all keyed to its background, in the menu's order.
struct ShapeColorNotes {
    std::vector<MergedShapeColor> merged;
    std::vector<WhiteShape> white;
    std::optional<OverlayShapes> overlay;  ///< Where the menu has an overlay.
};

ShapeColorNotes FindShapeColorNotes(const MenuCore::MenuEditor& menu);

}  // namespace Deduva
