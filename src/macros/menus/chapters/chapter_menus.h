#pragma once

#include "core/util/tickler.h"
#include "macros/menus/chapters/page_chain.h"

/// How chapter menus come about: a sub-menu is a copy of a menu page that one of its buttons leads to; a
/// chapter menu is a sub-menu named after its title, with a button for each of the title's entry points.
/// A page argument may be moved, and a number may change, to the page and slot that hold the button; the
/// results report both.
namespace Deduva {

struct SubMenu {
    PGCEditor menu;      ///< The new menu.
    ButtonPlace parent;  ///< The page and slot of the button that leads to it.
};

/// Copies the parent page, empties the copy of buttons and page links, and links button `number` to it.
SubMenu AddSubMenu(const PGCEditor& parent, std::uint32_t number, bool already_first, bool is_chapters);
/// `AddSubMenu`, titled: an empty title becomes "Untitled Menu". Throws `msg::kMenuEditorNotValid` for a
/// parent that is no menu.
SubMenu MakeSubMenu(const PGCEditor& parent, std::uint32_t number, bool already_first, std::u16string title,
                    bool is_chapters);
/// Throws `msg::kMenuEditorNotValid` for a parent that is no menu, `msg::kPGCNotValid` for a title that is no
/// title. A cancel of `tickler` while the thumbnails are looked for throws `CancelException`.
PGCEditor MakeChapterMenu(const PGCEditor& parent, const PGCEditor& title, std::uint32_t number,
                          bool already_first, const Tickler& tickler = {});
/// Adds the title's buttons after the enabled ones, with their thumbnails.
void FillChapterMenu(const PGCEditor& chapter_menu, const PGCEditor& title, const std::u16string& name,
                     const Tickler& tickler = {});
/// One button for a menu target; for a title, one for each of its entry points, named `name` (or "Chapter").
void AddChapterButtons(const PGCEditor& target, const PGCEditor& page, std::uint32_t number,
                       const std::u16string& name, bool already_first);
/// Writes the name of what the button leads to, with its slot number first when `numbered`.
void SetChapterButtonText(const PGCEditor& page, bool numbered, std::uint32_t number, bool already_first);
PGCEditor MakeChapterMenuForButton(const PGCEditor& menu, std::uint32_t number, const PGCEditor& title);

struct TitleButton {
    PGCEditor menu;  ///< Invalid when no menu but a chapters menu has such a button.
    std::uint32_t number = 0;
};
/// Throws `msg::kPGCNotValid` for a title that is no title or a slideshow.
TitleButton FindButtonForTitle(const PGCEditor& title);
/// Removes the buttons of the title's chapters but its first from the menu that leads to it, and whatever
/// no longer can be reached. Answers how many went.
std::uint32_t RemoveChapterButtons(const PGCEditor& title);

}  // namespace Deduva
