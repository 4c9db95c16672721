/*
 * Builds a separate, renumbered copy of a menu's enabled buttons in a scratch menu, then looks up
 * numbers in it by item name.
 */
#include "model/menus/model/collected_buttons.h"

#include "model/menus/model/menu_editor.h"

namespace MenuCore {

CollectedButtons::CollectedButtons(const MenuItemArray& menu_items)
    : buttons_(MenuEditor(EditorEmbryo::ForRoot(scratch_menu_.get())).GetMenuItemArray()) {
    for (const MenuItemEditor& item : menu_items.WalkWithGroups()) {
        if (!item.HasHLI()) continue;
        // The members of a copied group have the names of those they were copied from.
        std::string name = item.Name();
        while (buttons_.Has(name)) name += '+';
        // Three items named Play are copied as Play, Play+ and Play++.
        buttons_.AppendCopy(item, name);
    }

    buttons_.SortByButtonNumber();
    std::uint32_t number = 0;
    // Stored numbers 2, 5 and 9 become 1, 2 and 3, which needs the sort first.
    for (const MenuItemEditor& button : buttons_) button.GetHLILayer().SetButtonNumber(++number);
}

std::uint32_t CollectedButtons::NumberOf(const std::string& item_name) const {
    if (item_name == kAutomaticNeighbor || !buttons_.Has(item_name)) return 0;
    return buttons_[item_name].GetButtonNumber();
}

}  // namespace MenuCore
