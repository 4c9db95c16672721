#include "vcd/info/ordered_buttons.h"

#include <array>

#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"

namespace {

// The keywords of template labels that a selection order knows.
enum class LabelKeyword { Other = 0, GoUp = 3, Next = 4, Previous = 5 };

/// Links to other pages and menus come last, going up before going back before going on.
constexpr std::array kGroups{LabelKeyword::Other, LabelKeyword::GoUp, LabelKeyword::Previous,
                             LabelKeyword::Next};

LabelKeyword GroupOf(const MenuCore::MenuItemEditor& item) {
    switch (MenuTemplate::ParseItemLabel(item).keyword) {
        case MenuTemplate::Keyword::GoUp: return LabelKeyword::GoUp;
        case MenuTemplate::Keyword::Next: return LabelKeyword::Next;
        case MenuTemplate::Keyword::Previous: return LabelKeyword::Previous;
        default: return LabelKeyword::Other;
    }
}

}  // namespace

OrderedButtons::OrderedButtons(const MenuCore::MenuEditor& menu) : collected_(menu.GetMenuItemArray()) {
    std::vector<LabelKeyword> groups;
    for (const MenuCore::MenuItemEditor& button : collected_) groups.push_back(GroupOf(button));
    for (const LabelKeyword group : kGroups) {
        for (std::uint32_t i = 0; i < groups.size(); ++i) {
            if (groups[i] == group) items_.push_back(collected_.Items().Get(i));
        }
    }
}
