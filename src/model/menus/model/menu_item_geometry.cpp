// The rectangles and selection handles of a `MenuItemEditor`.

#include "core/util/truncate.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_editor.h"
#include "model/menus/values/frame_mapper.h"

namespace MenuCore {
namespace {

using enum HandlePosition;

// Maps twice. The layer's rectangle is relative to its item, so it goes through the item's
// normalised bounds first, and the resulting fractions then become pixels of `frame`, with the
// menu item's minimum size applied.
PiRect LayerBounds(const MenuItemEditor& item, const SubRectEditor& layer, const PiRect& frame) {
    const PiDRect fractions = FrameMapper(item.GetNormalisedBounds()).MapRect(layer.GetRect());
    return FrameMapper(frame, MenuItemEditor::kMenuItemMinSize).ToPixelRect(fractions);
}

// A size equal to a minimum already counts as fitting, as the comparisons are strict. The order of
// the result is the order in which GetSelectionHandles returns the handles.
std::vector<HandlePosition> HandlesThatFit(PiSize size) {
    const bool narrow = size.width < MenuItemEditor::kHandleMinSize.width;
    const bool low = size.height < MenuItemEditor::kHandleMinSize.height;
    if (narrow && low) return {Center};
    if (narrow || low) return {TopLeft, BottomRight};

    const bool wide = size.width >= MenuItemEditor::kHandleMidSize.width;
    const bool tall = size.height >= MenuItemEditor::kHandleMidSize.height;
    std::vector positions{TopLeft, TopRight, BottomRight, BottomLeft};
    // Handles in the middle of the top and bottom edges need room across, those at the sides need
    // room down, and the centre needs both.
    if (wide) positions.insert(positions.end(), {TopMiddle, BottomMiddle});
    if (tall) positions.insert(positions.end(), {RightMiddle, LeftMiddle});
    if (wide && tall) positions.push_back(Center);
    return positions;
}

// The sum is formed in doubles, so two edges near the integer limit cannot overflow it. Edges 10
// and 15 give 12.
double Midway(double from, double to) { return TruncateTo<std::int32_t>((from + to) / 2); }

PiRect HandleAt(double x, double y) {
    return {PiPoint{TruncateTo<std::int32_t>(x), TruncateTo<std::int32_t>(y)}, MenuItemEditor::kHandleSize};
}

}  // namespace

PiRect MenuItemEditor::GetBounds() const { return GetBounds(GetMenuEditor().GetMonitorRectangle()); }

PiRect MenuItemEditor::GetBounds(const PiRect& frame, PiSize minimum) const {
    return FrameMapper(frame, minimum).ToPixelRect(GetNormalisedBounds());
}

bool MenuItemEditor::SetBounds(const PiRect& pixels) const {
    return SetBounds(pixels, GetMenuEditor().GetMonitorRectangle());
}

// An invalid item throws, while false means that the frame cannot be normalised against or that
// the item is locked. The mapper is asked first, so no fractions are computed from an unusable
// frame.
bool MenuItemEditor::SetBounds(const PiRect& pixels, const PiRect& frame) const {
    ThrowIfNotValid();
    const FrameMapper mapper(frame, kMenuItemMinSize);
    return mapper.CanNormalise() && SetNormalisedBounds(mapper.FitPixelRect(pixels));
}

// The lock is tested here, so both SetBounds overloads respect it. Writing through GetBoundsEditor
// directly does not.
bool MenuItemEditor::SetNormalisedBounds(const PiDRect& fractions) const {
    if (GetLocked()) return false;
    GetBoundsEditor().SetRect(fractions);
    return true;
}

PiRect MenuItemEditor::GetImageLayerBounds(const PiRect& frame) const {
    return LayerBounds(*this, GetImageLayer().GetSubRect(), frame);
}

PiRect MenuItemEditor::GetTextLayerBounds(const PiRect& frame) const {
    return LayerBounds(*this, GetTextLayer().GetSubRect(), frame);
}

PiRect MenuItemEditor::GetThumbLayerBounds(const PiRect& frame) const {
    return LayerBounds(*this, GetThumbLayer().GetThumbRect(), frame);
}

PiRect MenuItemEditor::GetSubpictureLayerBounds(const PiRect& frame) const {
    return LayerBounds(*this, GetSubpictureLayer().GetSubRect(), frame);
}

std::vector<SelectionHandle> MenuItemEditor::GetSelectionHandles(PiSize minimum) const {
    if (!GetSelected()) return {};
    return GetSelectionHandles(GetMenuEditor().GetMonitorRectangle(), minimum);
}

std::vector<SelectionHandle> MenuItemEditor::GetSelectionHandles(const PiRect& frame, PiSize minimum) const {
    // Tested again because callers can reach this overload without the one above.
    if (!GetSelected()) return {};
    const PiRect bounds = GetBounds(frame, minimum);
    std::vector<SelectionHandle> handles;
    // The handles are chosen from the size after `minimum` has been applied, not from the stored
    // size.
    for (const HandlePosition position : HandlesThatFit(bounds.GetSize())) {
        handles.push_back({GetHandleRect(bounds, position), position});
    }
    return handles;
}

// Handles lie inside the rectangle, flush with its edges. If the side were 8, a rectangle from 100
// to 200 would have handles starting at 100, 146 and 192 across.
PiRect MenuItemEditor::GetHandleRect(const PiRect& rect, HandlePosition position) {
    // In doubles, since stored bounds can put an edge at the very end of the integers.
    constexpr double kSide = kHandleSize.width;
    // Halved as a double, so an odd side keeps its half until HandleAt truncates the position.
    constexpr double kHalf = kSide / 2;
    const double right = rect.Right() - kSide;
    const double bottom = rect.Bottom() - kSide;
    const double middle_x = Midway(rect.Left(), rect.Right()) - kHalf;
    const double middle_y = Midway(rect.Top(), rect.Bottom()) - kHalf;

    switch (position) {
        case TopLeft: return HandleAt(rect.x, rect.y);
        case TopMiddle: return HandleAt(middle_x, rect.y);
        case TopRight: return HandleAt(right, rect.y);
        case RightMiddle: return HandleAt(right, middle_y);
        case BottomRight: return HandleAt(right, bottom);
        case BottomMiddle: return HandleAt(middle_x, bottom);
        case BottomLeft: return HandleAt(rect.x, bottom);
        case LeftMiddle: return HandleAt(rect.x, middle_y);
        case Center: return HandleAt(rect.GetCenter().x - kHalf, rect.GetCenter().y - kHalf);
    }
    // Reached only by a value outside the enumerators, such as one cast from a stored integer.
    return {};
}

}  // namespace MenuCore
