#include "model/menus/model/menu_item_array.h"

#include <algorithm>
#include <iterator>

#include "core/editors/editor_prototype.h"
#include "model/menus/model/menu_editor.h"

namespace MenuCore {
namespace {

const EditorPrototypes<MenuItemArray> kPrototypes;

/// Orders the items from index `first` on, by moves that can be undone.
template <class Key>
void SortFrom(const MenuItemArray& items, std::uint32_t first, Key key) {
    items.ThrowIfNotValid();
    std::vector<MenuItemEditor> sorted;
    for (std::uint32_t index = first; index < items.Size(); ++index) sorted.push_back(items[index]);
    std::ranges::stable_sort(sorted, {}, key);
    for (const MenuItemEditor& item : sorted) items.Move(item.Index(), first++);
}

}  // namespace

MenuEditor MenuItemArray::GetParent() const { return ParentAs<MenuEditor>(); }

std::vector<MenuItemEditor> MenuItemArray::WalkWithGroups() const {
    ThrowIfNotValid();
    std::vector<MenuItemEditor> visited;
    for (const MenuItemEditor& item : *this) {
        if (item.GetDisabled()) continue;
        if (item.HasGroup()) {
            std::ranges::copy(item.GetGroupedItem().WalkWithGroups(), std::back_inserter(visited));
        } else {
            visited.push_back(item);
        }
    }
    return visited;
}

std::uint32_t MenuItemArray::GetNumberOfButtons() const {
    return static_cast<std::uint32_t>(std::ranges::count_if(WalkWithGroups(), &MenuItemEditor::HasHLI));
}

std::uint32_t MenuItemArray::GetHighestButtonNumber() const {
    std::uint32_t highest = 0;
    for (const MenuItemEditor& item : CollectNumberedButtons())
        highest = std::max(highest, item.GetButtonNumber());
    return highest;
}

MenuItemEditor MenuItemArray::FindItemByButtonNumber(std::uint32_t number) const {
    for (const MenuItemEditor& item : WalkWithGroups()) {
        if (item.GetButtonNumber() == number) return item;
    }
    return {};
}

std::vector<MenuItemEditor> MenuItemArray::CollectNumberedButtons() const {
    std::vector<MenuItemEditor> items = WalkWithGroups();
    std::erase_if(items,
                  [](const MenuItemEditor& item) { return item.GetButtonNumber() == kNoButtonNumber; });
    return items;
}

void MenuItemArray::SortByButtonNumber() const { SortFrom(*this, 0, &MenuItemEditor::GetButtonNumber); }
void MenuItemArray::SortItemsByLayerNumber() const { SortFrom(*this, 1, &MenuItemEditor::getLayerNumber); }

void MenuItemArray::DeselectVisibleItems() const {
    ThrowIfNotValid();
    for (const MenuItemEditor& item : *this) {
        if (item.IsVisible()) item.SetSelected(false);
    }
}

}  // namespace MenuCore
