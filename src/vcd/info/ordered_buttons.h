#pragma once

#include <vector>

#include "model/menus/model/collected_buttons.h"
#include "model/menus/model/menu_item_editor.h"

/// A menu's buttons in the order of a Video CD's selections: first those whose label is none of the template
/// keywords of going up, back or on, then those going up, then back, then on; each group in button order.
/// The items are copies, which live as long as this.
class OrderedButtons {
public:
    explicit OrderedButtons(const MenuCore::MenuEditor& menu);
    OrderedButtons(const OrderedButtons&) = delete;
    OrderedButtons& operator=(const OrderedButtons&) = delete;

    const std::vector<MenuCore::MenuItemEditor>& Items() const { return items_; }
    std::size_t Size() const { return items_.size(); }

private:
    MenuCore::CollectedButtons collected_;
    std::vector<MenuCore::MenuItemEditor> items_;
};
