#include "menus/model/menu_item_walk.h"

#include <algorithm>

namespace MenuCore {

std::vector<MenuItemEditor> WalkWithGroups(const MenuItemArray& items) {
    std::vector<MenuItemEditor> visited;
    for (const MenuItemEditor& item : items) {
        if (item.GetDisabled()) continue;
        if (const MenuItemArray group = item.FindGroupedItems(); group.Empty()) {
            visited.push_back(item);
        } else {
            std::ranges::copy(WalkWithGroups(group), std::back_inserter(visited));
        }
    }
    return visited;
}

std::uint32_t GetHighestButtonNumber(const MenuItemArray& items) {
    std::uint32_t highest = 0;
    for (const MenuItemEditor& item : WalkWithGroups(items)) {
        const std::uint32_t number = item.GetHLILayer().GetButtonNumber();
        if (number != kNoButtonNumber) highest = std::max(highest, number);
    }
    return highest;
}

}  // namespace MenuCore
