/*
 * Answers questions about the slots of one menu page from a template map found once, at
 * construction. The lookups of groups go through Entry, which throws for an invalid menu; the slot
 * questions combine those lookups to decide whether the FOLDER or the CHAPTER group carries a
 * button, and the counts over slots rest on that decision.
 */
#include "model/menus/templates/template_page.h"

#include <algorithm>

#include "model/project/pgc/pgc_array.h"

namespace MenuTemplate {
namespace {

std::int32_t Number(std::uint32_t slot) { return static_cast<std::int32_t>(slot); }

}  // namespace

// The program chain is set in the body because a delegating constructor can initialise no member
// of its own.
TemplatePage::TemplatePage(const PGCEditor& pgc) : TemplatePage(MenuOf(pgc)) { pgc_ = pgc; }

TemplatePage::TemplatePage(const MenuCore::MenuEditor& menu) : menu_(menu) {
    // Points into the cache that belongs to the menu, so the page must not be asked about groups
    // once that cache is dropped.
    if (menu_.IsValid()) map_ = &GetTemplateMap(menu_);
}

const TemplateEntry* TemplatePage::Entry(Keyword keyword, std::int32_t number) const {
    if (!map_) menu_.ThrowIfNotValid();
    return map_->Find({keyword, number});
}

std::uint32_t TemplatePage::Count(Keyword keyword) const {
    std::uint32_t count = 0;
    while (count < kMostNumberedGroups && Entry(keyword, Number(count + 1))) ++count;
    return count;
}

bool TemplatePage::Has(Keyword keyword, std::int32_t number) const {
    return Entry(keyword, number) != nullptr;
}

bool TemplatePage::IsEnabled(Keyword keyword, std::int32_t number) const {
    const TemplateEntry* entry = Entry(keyword, number);
    return entry && !entry->items.empty() && !entry->items.front().GetDisabled();
}

CommandArray TemplatePage::Commands(Keyword keyword, std::int32_t number) const {
    const TemplateEntry* entry = Entry(keyword, number);
    return entry ? entry->commands : CommandArray();
}

LinkTarget TemplatePage::Target(Keyword keyword, std::int32_t number) const {
    // Unlike the group lookups, this gives an empty target for an invalid menu, and for a page
    // made from a menu alone.
    if (!map_ || !pgc_.IsValid()) return {};
    LinkTarget target = GetItemLinkTarget(pgc_.GetParent(), menu_, keyword, number);
    if (target.pgc == pgc_) return {};
    return target;
}

Keyword TemplatePage::ButtonGroup(std::uint32_t slot) const {
    // FOLDER is asked first and so wins when both groups are enabled. If FOLDER 3 is enabled
    // without commands, the slot falls to CHAPTER 3, and is empty when that one is disabled.
    if (IsEnabled(Keyword::Folder, Number(slot)) && !IsFolderPicture(slot)) return Keyword::Folder;
    if (IsEnabled(Keyword::Chapter, Number(slot))) return Keyword::Chapter;
    return Keyword::None;
}

bool TemplatePage::IsFolderPicture(std::uint32_t slot) const {
    if (!IsEnabled(Keyword::Folder, Number(slot))) return false;
    const CommandArray commands = Commands(Keyword::Folder, Number(slot));
    // An invalid array, from a group without a link item, counts as having no commands.
    return !commands.IsValid() || commands.Empty();
}

bool TemplatePage::IsWholeFolderButton(std::uint32_t slot) const {
    const TemplateEntry* entry = Entry(Keyword::Folder, Number(slot));
    return entry != nullptr && entry->textItem.IsValid();
}

std::uint32_t TemplatePage::CountButtons() const {
    // FOLDER groups may outnumber CHAPTER groups: with 6 and 8 of them, slots 1 to 8 are examined.
    // Empty slots in between are skipped and do not end the count.
    const std::uint32_t slots = std::max(Slots(), Count(Keyword::Folder));
    std::uint32_t count = 0;
    for (std::uint32_t slot = 1; slot <= slots; ++slot)
        if (ButtonGroup(slot) != Keyword::None) ++count;
    return count;
}

std::uint32_t TemplatePage::LastButtonSlot(std::uint32_t slots) const {
    // Stops at 1, before the unsigned slot could wrap below zero; with `slots` 0 the loop does not
    // run.
    for (std::uint32_t slot = slots; slot >= 1; --slot)
        if (ButtonGroup(slot) != Keyword::None) return slot;
    return 0;
}

}  // namespace MenuTemplate
