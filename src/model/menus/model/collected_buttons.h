#pragma once

#include "core/editors/tree_holder.h"
#include "model/menus/model/menu_item_array.h"

namespace MenuCore {

/// The buttons of a menu as a disc has them: copies of the enabled ones, grouped or not, in the order of
/// their stored numbers and numbered 1 to N. The copies belong to no project, and go with this object.
class CollectedButtons {
public:
    explicit CollectedButtons(const MenuItemArray& menu_items);

    const MenuItemArray& Items() const { return buttons_; }
    std::uint32_t Size() const { return buttons_.Size(); }
    bool Empty() const { return buttons_.Empty(); }
    MenuItemArray::Iterator begin() const { return buttons_.begin(); }
    MenuItemArray::Iterator end() const { return buttons_.end(); }

    /// Resolves the name of a neighbour, or of a forced button. Stored numbers will not do for that, since
    /// they may have gaps. 0 for `kAutomaticNeighbor`, and for any item that is not among these buttons.
    std::uint32_t NumberOf(const std::string& item_name) const;

private:
    AVTreeHolder scratch_menu_;
    MenuItemArray buttons_;
};

}  // namespace MenuCore
