#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/undo/client_cache.h"
#include "model/menus/templates/labels.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_editor.h"

class PGCArray;

/// The groups of a template menu: every item filed under the keyword and number of its label, with the
/// group's link item, text item, plain item and subpicture item picked out. All coordinates are fractions of
/// the menu frame.
namespace MenuTemplate {

/// Within a keyword, numbers compare unsigned, so "X" (-1) comes after all the others.
struct TemplateKey {
    Keyword keyword = Keyword::None;
    std::int32_t number = 0;

    bool operator<(const TemplateKey& other) const {
        if (keyword != other.keyword) return keyword < other.keyword;
        return static_cast<std::uint32_t>(number) < static_cast<std::uint32_t>(other.number);
    }
};

struct TemplateEntry {
    void AddItem(const MenuCore::MenuItemEditor& item, LabelFlags flags);

    CommandArray commands;  ///< Of the link item's highlight layer; invalid without a link item.
    // Of each kind the last in array order.
    MenuCore::MenuItemEditor linkItem;
    MenuCore::MenuItemEditor plainItem;  ///< Its label has no flag.
    MenuCore::MenuItemEditor textItem;
    MenuCore::MenuItemEditor subpictureItem;  ///< Its subpicture layer is on.
    std::vector<MenuCore::MenuItemEditor> items;
};

/// Kept as the menu node's client cache. It is a snapshot of the labels: a change of one is seen once the
/// cache is dropped (`ResetTemplateMap`) and the map built again. The editors it holds read current values.
class TemplateMap : public AVUndo::ClientCache {
public:
    explicit TemplateMap(const MenuCore::MenuEditor& menu) { Build(menu); }

    void Build(const MenuCore::MenuEditor& menu);
    bool Has(const TemplateKey& key) const { return entries_.count(key) != 0; }
    /// Throws `std::range_error` for a key that the map does not hold.
    const TemplateEntry& GetEntry(const TemplateKey& key) const;
    /// Null for a key that the map does not hold.
    const TemplateEntry* Find(const TemplateKey& key) const;

private:
    std::map<TemplateKey, TemplateEntry> entries_;
};

/// Builds the map on first use. Throws `std::runtime_error` when the node keeps another cache.
TemplateMap& GetTemplateMap(const MenuCore::MenuEditor& menu);

/// The menu that a program chain plays; see `MenuCoreMacros::GetMenuForPGC`.
MenuCore::MenuEditor MenuOf(const PGCEditor& menu_pgc);

// Queries. Those with a program chain work on the menu it plays.

bool HasItem(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
bool HasItem(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);
/// Whether the group's first item is enabled; false for a missing group.
bool IsItemEnabled(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
bool IsItemEnabled(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);

/// Groups are counted from number 1 to the first missing one.
inline constexpr std::uint32_t kMostNumberedGroups = 20;
std::uint32_t CountItems(const MenuCore::MenuEditor& menu, Keyword keyword);
std::uint32_t CountItems(const PGCEditor& menu_pgc, Keyword keyword);
/// Of those groups, the ones whose first item is enabled.
std::uint32_t CountEnabledItems(const MenuCore::MenuEditor& menu, Keyword keyword);
std::uint32_t CountEnabledItems(const PGCEditor& menu_pgc, Keyword keyword);

/// A paged menu has groups NEXT 0 and PREVIOUS 0. False for an invalid menu, or a program chain of no menu.
bool HasNextAndPrevious(const MenuCore::MenuEditor& menu);
bool HasNextAndPrevious(const PGCEditor& menu_pgc);

/// The text item's; empty without one, or with its text layer off.
std::u16string GetItemText(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
bool IsItemTextUserEdited(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
bool IsItemTextUserEdited(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);

/// The link item's commands; an invalid array without a link item.
CommandArray GetItemCommands(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
struct CommandsAndLinkItem {
    CommandArray commands;
    MenuCore::MenuItemEditor link_item;
};
CommandsAndLinkItem GetItemCommandsAndLinkItem(const MenuCore::MenuEditor& menu, Keyword keyword,
                                               std::int32_t number);

/// The names that the first command jumps to, when it is a jump by name; empty names otherwise.
JumpDestination GetItemLinkNames(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);

struct LinkTarget {
    PGCEditor pgc;                 ///< Invalid when the group leads nowhere.
    EntryPointEditor entry_point;  ///< Invalid for the start of the program chain.
};
/// Among the program chains of `pgcs`.
LinkTarget GetItemLinkTarget(const PGCArray& pgcs, const MenuCore::MenuEditor& menu, Keyword keyword,
                             std::int32_t number);
/// Among those beside the menu's own, to which a jump counts as none.
LinkTarget GetItemLinkTarget(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);

// Geometry.

/// The centre of the group's first link item; the origin without one.
PiFPoint GetItemAnchor(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
/// What the item takes of the page: its bounds, or for a text item the band at their top where text goes.
PiDRect GetItemArea(const MenuCore::MenuItemEditor& item, Keyword keyword);
/// The union of the group's areas; empty for a missing group.
PiDRect GetItemBounds(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
/// The bounds relative to the anchor.
PiDRect GetItemEnvelope(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);

}  // namespace MenuTemplate
