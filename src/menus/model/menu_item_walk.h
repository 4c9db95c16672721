#pragma once

#include <cstdint>
#include <vector>

#include "schema/menu_core/hli_layer.h"
#include "schema/menu_core/menu_item.h"

namespace MenuCore {

/// The `ButtonNumber` of an item that has none yet.
inline constexpr std::uint32_t kNoButtonNumber = 256;

/// The enabled items in order, with each group replaced by its own enabled items.
std::vector<MenuItemEditor> WalkWithGroups(const MenuItemArray& items);

/// Among those items; 0 when none has a number.
std::uint32_t GetHighestButtonNumber(const MenuItemArray& items);

}  // namespace MenuCore
