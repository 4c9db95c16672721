#pragma once

#include <cstdint>

#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/template_map.h"

namespace MenuTemplate {

/// A page of a template menu, as a chain of pages asks about its slots: its program chain, the menu that
/// it plays and that menu's template map, found once. Slot n is the pair of groups CHAPTER n and FOLDER n,
/// and holds a button when either is enabled, FOLDER counting where it has commands of its own.
///
/// The map is the menu's cache, whose editors read current values: a page answers for the items as they are
/// now, but for labels only as they were when the map was built. It is a value for the questions of one
/// step, not one to keep.
class TemplatePage {
public:
    /// Of the menu that the program chain plays; a program chain of no menu has no groups.
    explicit TemplatePage(const PGCEditor& pgc);
    /// Of a menu whose program chain is not asked for: it has no link targets.
    explicit TemplatePage(const MenuCore::MenuEditor& menu);

    const PGCEditor& Pgc() const { return pgc_; }
    const MenuCore::MenuEditor& Menu() const { return menu_; }

    /// Groups of the keyword, from number 1 to the first missing one.
    std::uint32_t Count(Keyword keyword) const;
    /// The slots of the page: its CHAPTER groups.
    std::uint32_t Slots() const { return Count(Keyword::Chapter); }
    bool Has(Keyword keyword, std::int32_t number) const;
    /// Whether the group's first item is enabled; false for a missing group.
    bool IsEnabled(Keyword keyword, std::int32_t number) const;
    /// The link item's commands; an invalid array without a link item.
    CommandArray Commands(Keyword keyword, std::int32_t number) const;
    /// The group of the keyword and number; null for a missing one.
    const TemplateEntry* Entry(Keyword keyword, std::int32_t number) const;
    /// Among the program chains beside the page's own, to which a jump counts as none.
    LinkTarget Target(Keyword keyword, std::int32_t number) const;

    /// The group that carries the slot's button: FOLDER where it is enabled with commands of its own, else
    /// CHAPTER where that is enabled; `None` for an empty slot.
    Keyword ButtonGroup(std::uint32_t slot) const;
    /// Whether the slot's FOLDER group is enabled without commands: a picture shown on the CHAPTER group's
    /// button, which says that the button leads to a menu.
    bool IsFolderPicture(std::uint32_t slot) const;
    /// Whether the slot's FOLDER group has a text of its own, and so is a whole button in place of the
    /// CHAPTER group; one without is a picture shown on the CHAPTER group's button.
    bool IsWholeFolderButton(std::uint32_t slot) const;
    /// The slots, of CHAPTER or FOLDER groups, that hold a button.
    std::uint32_t CountButtons() const;
    /// The last of the slots from 1 to `slots` that holds a button; 0 for none.
    std::uint32_t LastButtonSlot(std::uint32_t slots) const;

private:
    PGCEditor pgc_;
    MenuCore::MenuEditor menu_;
    /// Null for an invalid menu, whose questions throw as the menu's own do.
    const TemplateMap* map_ = nullptr;
};

}  // namespace MenuTemplate
