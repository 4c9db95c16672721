/*
 * Turns a button's arrow-key neighbour, stored as an item name, into that neighbour's button
 * number. The public functions for each direction only pick an arrow; the two private overloads do
 * the work, the one taking an index fetching its item and passing it to the other. From there the
 * name is read from the item's highlight layer and looked up among the menu's items. Failures
 * become 0 at whichever level meets them.
 */
#include "macros/menus/compiler/button_neighbours.h"

#include <exception>

#include "model/menus/model/menu_editor.h"

namespace Deduva {
namespace {

using Stream::Arrow;

std::uint32_t NeighbourNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item,
                              Arrow arrow) {
    // The lookup catches its own errors, so this guards the reading of the highlight layer and of
    // the name in it.
    try {
        return GetItemButtonNumber(menu, GetNeighbourName(item.GetHLILayer(), arrow));
    } catch (const std::exception&) {
        return 0;
    }
}

std::uint32_t NeighbourNumber(const MenuCore::MenuEditor& menu, std::uint32_t index, Arrow arrow) {
    try {
        // Indexes count from zero: in a menu of three items 0 to 2 are looked up, and 3 gives 0
        // without touching the items.
        if (index >= menu.GetMenuItemCount()) return 0;
        return NeighbourNumber(menu, menu.GetMenuItem(index), arrow);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::string GetNeighbourName(const MenuCore::HLILayerEditor& layer, Arrow arrow) {
    switch (arrow) {
        case Arrow::Up: return layer.GetUpItem();
        case Arrow::Down: return layer.GetDownItem();
        case Arrow::Left: return layer.GetLeftItem();
        case Arrow::Right: return layer.GetRightItem();
    }
    // Reached only by a value outside the four arrows; the number lookup then turns this name into
    // 0.
    return std::string(MenuCore::kAutomaticNeighbor);
}

std::uint32_t GetItemButtonNumber(const MenuCore::MenuEditor& menu, const std::string& item_name) {
    // Tested before the items are searched, so an item that bore this very name could not be
    // reached as a neighbour.
    if (item_name == MenuCore::kAutomaticNeighbor) return 0;
    try {
        const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
        if (!items.Has(item_name)) return 0;
        return items[item_name].GetHLILayer().GetButtonNumber();
    } catch (const std::exception&) {
        return 0;
    }
}

std::uint32_t GetLeftButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item) {
    return NeighbourNumber(menu, item, Arrow::Left);
}
std::uint32_t GetRightButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item) {
    return NeighbourNumber(menu, item, Arrow::Right);
}
std::uint32_t GetUpButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item) {
    return NeighbourNumber(menu, item, Arrow::Up);
}
std::uint32_t GetDownButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item) {
    return NeighbourNumber(menu, item, Arrow::Down);
}

std::uint32_t GetLeftButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index) {
    return NeighbourNumber(menu, index, Arrow::Left);
}
std::uint32_t GetRightButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index) {
    return NeighbourNumber(menu, index, Arrow::Right);
}
std::uint32_t GetUpButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index) {
    return NeighbourNumber(menu, index, Arrow::Up);
}
std::uint32_t GetDownButtonNumber(const MenuCore::MenuEditor& menu, std::uint32_t index) {
    return NeighbourNumber(menu, index, Arrow::Down);
}

}  // namespace Deduva
