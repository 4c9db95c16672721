/*
 * Files the items of a template menu under the keyword and number parsed from their labels, and
 * answers questions about the groups. A query gets the map that the menu node keeps as its cache,
 * built at the first request, and looks its group up there. That lookup throws for an invalid menu
 * but gives null for a missing group, which the queries turn into false, zero or an empty value.
 * Link queries go from a group's first command to names, then to a program chain and entry point.
 * The geometry queries build up from single item areas to the group's envelope.
 */
#include "model/menus/templates/template_map.h"

#include <stdexcept>

#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"

namespace MenuTemplate {
namespace {

// The band that a text item's text takes at the top of its bounds, in fractions of the frame.
constexpr double kTextBandWidth = 0.8;
constexpr double kTextBandHeight = 0.08;
// Added for the Title keyword alone, whose band is thus 0.08 + 0.06 = 0.14 high.
constexpr double kTitleBandExtraHeight = 0.06;

const TemplateEntry* FindEntry(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    return GetTemplateMap(menu).Find({keyword, number});
}

// The first item in the menu's array order speaks for the whole group: a later item that is
// disabled does not change the answer.
bool IsFirstItemEnabled(const TemplateEntry& entry) {
    return !entry.items.empty() && !entry.items.front().GetDisabled();
}

// The first command, when it is a jump that the build resolves by name.
CommandEditor FirstJumpByName(const CommandArray& commands) {
    // Validity is asked before emptiness, because a group without a link item hands over an
    // invalid array.
    if (!commands.IsValid() || commands.Empty()) return {};
    const CommandEditor first = commands.Get(0);
    // A first command of another kind gives an invalid editor, which callers test for; a jump
    // further down the list is not looked for.
    return first.IsJumpAnywhereCommand() ? first : CommandEditor();
}

}  // namespace

void TemplateEntry::AddItem(const MenuCore::MenuItemEditor& item, LabelFlags flags) {
    items.push_back(item);
    // The tests are independent, so one item can fill several roles, and a later item of the same
    // role replaces the earlier one.
    if (flags.IsText()) textItem = item;
    if (flags.IsLink()) {
        linkItem = item;
        // Set together with linkItem, so that the commands and the link item of a group belong to
        // the same menu item.
        commands = item.GetHLILayer().GetHLICommandArray();
    }
    if (item.IsSubpictureLayerOn()) subpictureItem = item;
    if (flags.Empty()) plainItem = item;
}

void TemplateMap::Build(const MenuCore::MenuEditor& menu) {
    // Drops the old groups first, since AddItem only appends; pointers to entries from before a
    // rebuild are no longer valid.
    entries_.clear();
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const ParsedLabel label = ParseLabel(item.GetLabel());
        // The first item of a key creates its entry, so a group found in this map has at least one
        // item, and `items` keeps the order of the menu's array.
        entries_[{label.keyword, label.number}].AddItem(item, label.flags);
    }
}

const TemplateEntry& TemplateMap::GetEntry(const TemplateKey& key) const {
    const TemplateEntry* entry = Find(key);
    if (!entry) throw std::range_error("Button category not available.");
    return *entry;
}

const TemplateEntry* TemplateMap::Find(const TemplateKey& key) const {
    // The pointer handed out stays good while the map grows, as std::map does not move its
    // elements; it ends with a rebuild or with the map.
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

TemplateMap& GetTemplateMap(const MenuCore::MenuEditor& menu) {
    menu.ThrowIfNotValid();
    // A cache that is already there is kept as it is, whatever has happened to the labels since.
    if (!menu.GetClientCache()) menu.SetClientCache(std::make_unique<TemplateMap>(menu));
    // The node knows its cache only by the base class; the cast tells this map from a cache of
    // another kind.
    auto* map = dynamic_cast<TemplateMap*>(menu.GetClientCache());
    if (!map) throw std::runtime_error("Could not set MenuEditor cache.");
    return *map;
}

MenuCore::MenuEditor MenuOf(const PGCEditor& menu_pgc) { return MenuCoreMacros::GetMenuForPGC(menu_pgc); }

bool HasItem(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    return FindEntry(menu, keyword, number) != nullptr;
}

bool HasItem(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    return HasItem(MenuOf(menu_pgc), keyword, number);
}

bool IsItemEnabled(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    return entry && IsFirstItemEnabled(*entry);
}

bool IsItemEnabled(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    return IsItemEnabled(MenuOf(menu_pgc), keyword, number);
}

std::uint32_t CountItems(const MenuCore::MenuEditor& menu, Keyword keyword) {
    const TemplateMap& map = GetTemplateMap(menu);
    // With groups 1, 2 and 4 the count is 2: number 3 is missing and ends it. A group numbered 0
    // or -1 is not reached.
    std::uint32_t count = 0;
    while (count < kMostNumberedGroups && map.Has({keyword, static_cast<std::int32_t>(count + 1)})) ++count;
    return count;
}

std::uint32_t CountItems(const PGCEditor& menu_pgc, Keyword keyword) {
    return CountItems(MenuOf(menu_pgc), keyword);
}

std::uint32_t CountEnabledItems(const MenuCore::MenuEditor& menu, Keyword keyword) {
    const TemplateMap& map = GetTemplateMap(menu);
    std::uint32_t enabled = 0;
    for (std::int32_t number = 1; number <= static_cast<std::int32_t>(kMostNumberedGroups); ++number) {
        const TemplateEntry* entry = map.Find({keyword, number});
        // A missing group ends the count, while a disabled one is only passed over: with groups 1,
        // 2, 3 and 5, of which 2 is disabled, the result is 2.
        if (!entry) break;
        if (IsFirstItemEnabled(*entry)) ++enabled;
    }
    return enabled;
}

std::uint32_t CountEnabledItems(const PGCEditor& menu_pgc, Keyword keyword) {
    return CountEnabledItems(MenuOf(menu_pgc), keyword);
}

bool HasNextAndPrevious(const MenuCore::MenuEditor& menu) {
    // Validity comes first, as HasItem would throw for an invalid menu instead of answering false.
    return menu.IsValid() && HasItem(menu, Keyword::Next, 0) && HasItem(menu, Keyword::Previous, 0);
}

bool HasNextAndPrevious(const PGCEditor& menu_pgc) {
    // The menu is looked up only once the program chain is known to be one of a menu.
    return menu_pgc.IsValid() && menu_pgc.IsMenuPGC() && HasNextAndPrevious(MenuOf(menu_pgc));
}

std::u16string GetItemText(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry || !entry->textItem.IsValid()) return {};
    return entry->textItem.GetText();
}

bool IsItemTextUserEdited(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry || !entry->textItem.IsValid()) return false;
    // The edited mark counts only while the text layer is on.
    return entry->textItem.IsTextLayerOn() && entry->textItem.IsTextUserEdited();
}

bool IsItemTextUserEdited(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    return IsItemTextUserEdited(MenuOf(menu_pgc), keyword, number);
}

CommandArray GetItemCommands(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    return entry ? entry->commands : CommandArray();
}

CommandsAndLinkItem GetItemCommandsAndLinkItem(const MenuCore::MenuEditor& menu, Keyword keyword,
                                               std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry) return {};
    return {entry->commands, entry->linkItem};
}

JumpDestination GetItemLinkNames(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    const MenuCore::MenuEditor menu = MenuOf(menu_pgc);
    // Gives empty names here, where the group lookup would throw for an invalid menu.
    if (!menu.IsValid()) return {};
    const CommandEditor jump = FirstJumpByName(GetItemCommands(menu, keyword, number));
    if (!jump.IsValid()) return {};
    return ZevavMacroUtils::GetDestinationPGC(jump);
}

LinkTarget GetItemLinkTarget(const PGCArray& pgcs, const MenuCore::MenuEditor& menu, Keyword keyword,
                             std::int32_t number) {
    const CommandEditor jump = FirstJumpByName(GetItemCommands(menu, keyword, number));
    if (!jump.IsValid()) return {};
    const JumpDestination names = ZevavMacroUtils::GetDestinationPGC(jump);
    // Without a program chain name there is nothing to look up, and the target stays invalid. The
    // entry point is sought only in a chain that was found, so it is not set without one.
    LinkTarget target{names.pgc.empty() ? PGCEditor() : pgcs.Get(names.pgc), {}};
    if (target.pgc.IsValid() && !names.entry_point.empty())
        target.entry_point = target.pgc.GetEntryPoint(names.entry_point);
    return target;
}

LinkTarget GetItemLinkTarget(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    const MenuCore::MenuEditor menu = MenuOf(menu_pgc);
    if (!menu.IsValid()) return {};
    LinkTarget target = GetItemLinkTarget(menu_pgc.GetParent(), menu, keyword, number);
    // Only the program chains are compared, so a jump to another entry point of the menu's own
    // chain is dropped as well.
    if (target.pgc == menu_pgc) return {};
    return target;
}

PiFPoint GetItemAnchor(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry) return {};
    // Takes the first link item in array order, whereas the entry's linkItem is the last; the two
    // differ in a group with several. Labels are parsed anew here, not taken from the map.
    for (const MenuCore::MenuItemEditor& item : entry->items)
        if (ParseLabel(item.GetLabel()).flags.IsLink()) return item.GetNormalisedBounds().GetCenter();
    return {};
}

PiDRect GetItemArea(const MenuCore::MenuItemEditor& item, Keyword keyword) {
    const PiDRect bounds = item.GetNormalisedBounds();
    if (!ParseLabel(item.GetLabel()).flags.IsText()) return bounds;
    // The factors come to 0.8 of the item's own width. Bounds 0.5 wide at y 0.2 give a band 0.4
    // wide, reaching down to 0.28, or to 0.34 for a title. The height of the bounds plays no part.
    const double width = bounds.width * 0.5 * kTextBandWidth * 2.0;
    const double bottom =
        bounds.y + kTextBandHeight + (keyword == Keyword::Title ? kTitleBandExtraHeight : 0.0);
    return {bounds.GetOrigin(), PiFSize(width, bottom - bounds.y)};
}

PiDRect GetItemBounds(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry || entry->items.empty()) return {};
    // Starts from a real area, so that a default rectangle at the origin cannot stretch the union.
    // The loop meets the first item again, which changes nothing.
    PiDRect bounds = GetItemArea(entry->items.front(), keyword);
    for (const MenuCore::MenuItemEditor& item : entry->items) bounds.Unite(GetItemArea(item, keyword));
    return bounds;
}

PiDRect GetItemEnvelope(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    PiDRect envelope = GetItemBounds(menu, keyword, number);
    const PiFPoint anchor = GetItemAnchor(menu, keyword, number);
    // Only the position shifts, the size stays: bounds at x 0.3 with the anchor at 0.5 give -0.2.
    // Without a link item the anchor is the origin, and the envelope equals the bounds.
    envelope.x -= anchor.x;
    envelope.y -= anchor.y;
    return envelope;
}

}  // namespace MenuTemplate
