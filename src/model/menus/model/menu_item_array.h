#pragma once

#include <vector>

#include "model/menus/model/menu_item_editor.h"

namespace MenuCore {

/// The items of a menu, or of a group.
class MenuItemArray : public EditorArray<MenuItemEditor> {
public:
    using EditorArray::EditorArray;

    /// `std::bad_cast` for the items of a group.
    MenuEditor GetParent() const;

    /// The enabled items in order, with each group replaced by its own enabled items.
    std::vector<MenuItemEditor> WalkWithGroups() const;

    // Among those items. One can have a number without being a button.

    std::uint32_t GetNumberOfButtons() const;
    /// 0 when none has a number.
    std::uint32_t GetHighestButtonNumber() const;
    /// The first; an invalid editor when there is none.
    MenuItemEditor FindItemByButtonNumber(std::uint32_t number) const;
    std::vector<MenuItemEditor> CollectNumberedButtons() const;

    // The rest does not enter groups. Sorting keeps the order of equals.

    PredicateIterator<MenuItemEditor::HasHLIMenuItem> HLIBegin() const { return {*this, 0}; }
    PredicateIterator<MenuItemEditor::HasHLIMenuItem> HLIEnd() const { return {*this, Size()}; }

    void SortByButtonNumber() const;
    /// The first item, a menu's background, stays where it is.
    void SortItemsByLayerNumber() const;
    void DeselectVisibleItems() const;
};

}  // namespace MenuCore
