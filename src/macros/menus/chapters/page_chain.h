#pragma once

#include <string>
#include <vector>

#include "core/errors/qk_x.h"
#include "model/menus/templates/template_map.h"

/// The pages of a chapter menu, seen as one numbered list of buttons.
///
/// A chapter menu is a chain of menu program chains made from one template and linked by their NEXT 0 and
/// PREVIOUS 0 items. Slot n of a page is the pair of groups CHAPTER n and FOLDER n; a button is a slot of
/// which either is enabled, FOLDER counting where it has commands of its own. Numbers count from 1 over the
/// pages, from the chain's first page, or from the given page itself when `already_first` is true, with as
/// many slots to a page as the start page has CHAPTER groups. Every walk along the chain ends at a page it
/// has seen.
namespace Deduva {

struct ButtonPlace {
    PGCEditor page;
    std::uint32_t slot = 0;
};

/// The group that carries a slot's button: FOLDER where it is enabled with commands of its own, else CHAPTER
/// where that is enabled; `None` for an empty slot.
MenuTemplate::Keyword GetButtonGroup(const MenuCore::MenuEditor& menu, std::uint32_t slot);
/// Whether the slot's FOLDER group is enabled without commands: a picture shown on the CHAPTER group's
/// button, which says that the button leads to a menu.
bool IsFolderPicture(const MenuCore::MenuEditor& menu, std::uint32_t slot);
/// The slots of the menu that hold a button.
std::uint32_t CountSlotButtons(const MenuCore::MenuEditor& menu);
/// Enables the slot's FOLDER group as a folder picture.
void ShowFolderPicture(const MenuCore::MenuEditor& menu, std::uint32_t slot);
/// Copies both groups of a slot.
void CopySlot(const MenuCore::MenuEditor& from_menu, std::uint32_t from_slot,
              const MenuCore::MenuEditor& to_menu, std::uint32_t to_slot);

bool IsChaptersMenuPGC(const PGCEditor& pgc);
/// A menu program chain whose menu has NEXT 0 and PREVIOUS 0 groups.
bool IsPagedMenu(const PGCEditor& pgc);
/// Drops the template map of the program chain's menu, which its next use builds anew.
void ResetTemplateMap(const PGCEditor& menu_pgc);

/// Invalid at the end of the chain, or for a link to the page itself.
PGCEditor GetNextPage(const PGCEditor& page);
PGCEditor GetFirstPage(const PGCEditor& page);
PGCEditor GetLastPage(const PGCEditor& page);
PGCEditor PageOrFirst(const PGCEditor& page, bool already_first);
/// From the page on, each once.
std::vector<PGCEditor> CollectPages(const PGCEditor& page);

/// `msg::kMenuEditorNotValid` of a template whose buttons need another page and that has no NEXT 0 link
/// item to lead on to another page: the template's to mend, not the project's.
class NoNextPage : public QK_X {
public:
    NoNextPage();
};

/// The next page, made from a copy of this one when there is none: linked both ways, without buttons, and
/// with a ROOT 0 link to the first page. A template without a NEXT 0 link item throws `NoNextPage`.
PGCEditor GetOrAddNextPage(const PGCEditor& page);

/// Adds pages to reach the number. A template without CHAPTER groups has no slots: the number stays on the
/// start page.
ButtonPlace LocateButton(const PGCEditor& page, std::uint32_t number, bool already_first);
std::uint32_t CountButtons(const PGCEditor& page, bool already_first);
/// The number of the last button, counted as `LocateButton` counts; above `CountButtons` when slots are
/// empty.
std::uint32_t GetLastButtonNumber(const PGCEditor& page, bool already_first);

/// Moves the buttons from the number on one slot later and leaves that slot empty. A number past the last
/// button opens the slot after it.
void InsertButtonSlot(const PGCEditor& page, std::uint32_t number, bool already_first);
void CopyButton(const PGCEditor& from_page, std::uint32_t from_number, const PGCEditor& to_page,
                std::uint32_t to_number, bool already_first);

/// Empty past the last button, for an empty slot, and for a link to the button's own page.
MenuTemplate::LinkTarget GetChapterButtonTarget(const PGCEditor& page, std::uint32_t number,
                                                bool already_first);
JumpDestination GetButtonLinkNames(const PGCEditor& page, std::uint32_t number, bool already_first);
bool IsButtonTextUserEdited(const PGCEditor& page, std::uint32_t number, bool already_first);

/// A menu target takes the slot's FOLDER group in place of the CHAPTER group where the template gives it a
/// text of its own; a FOLDER group without one is a folder picture shown on the CHAPTER group's button, which
/// keeps its text and shape. A title always takes the CHAPTER group; an invalid target empties the slot.
void SetButtonLink(const PGCEditor& target, const EntryPointEditor& entry_point, const PGCEditor& page,
                   std::uint32_t number, bool already_first);
void SetButtonText(const std::u16string& text, const PGCEditor& page, std::uint32_t number,
                   bool already_first);
void SetTitleTextUserEdited(const PGCEditor& menu_pgc, bool edited);

/// Makes the target lead back to the menu page: the GOUP 0 button of every page of a paged target, the up
/// link of another menu, or the Root and Chapter keys and the end of a title. An invalid page clears them.
void SetReturnLinks(const PGCEditor& menu_page, const EntryPointEditor& entry_point, const PGCEditor& target);
/// Gives the titles of the buttons from `from` on their return links and, where the page plays all, makes
/// each title continue with the next button's title.
void ChainTitlePostCommands(const PGCEditor& page, std::uint32_t from, bool already_first);
/// Sets it on every page of the chain, and with `recursive` on the paged menus that the buttons lead to,
/// visiting each page once.
void SetClusterNavigation(MenuCluster::eClusterNavigationType value, const PGCEditor& menu_pgc,
                          bool recursive);
/// Shows on each page one INDEX button for each other page, and INDEXSELF for itself; none for fewer than
/// three pages.
void UpdateIndexButtons(const PGCEditor& page);

}  // namespace Deduva
