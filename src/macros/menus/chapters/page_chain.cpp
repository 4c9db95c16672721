/*
 * Treats a chain of menu pages linked by NEXT and PREVIOUS as one list of numbered buttons, and
 * edits that list. Most calls go through `LocateButton`, which turns a number into a page and slot
 * and copies a page where the chain is too short, so a call that looks like a lookup can change
 * the project. Read-only queries therefore compare the number with `GetLastButtonNumber` first. No
 * state is kept between calls: the chain is read anew from the items' links, and pages are told
 * apart by name. Links of buttons come first, then return links and play-all jumps, which
 * `ChainTitlePostCommands` derives from them.
 */
#include "macros/menus/chapters/page_chain.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "macros/pgc/pgc_copying.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/template_editing.h"
#include "model/menus/templates/template_page.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/root/zr_editor.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// The button a link asks a menu to highlight on arrival; a title has none.
constexpr std::uint32_t kFirstButton = 1;
constexpr std::uint32_t kNoButton = 0;

std::int32_t Slot(std::uint32_t slot) { return static_cast<std::int32_t>(slot); }

using MenuTemplate::TemplatePage;

// Callers take this count from the start page and apply it to every later page, which holds
// because added pages are copies of earlier ones.
std::uint32_t SlotsPerPage(const PGCEditor& page) { return TemplatePage(page).Slots(); }

// The enabled group of an existing button, on the page that holds it; None past the last button and for an
// empty slot.
struct ButtonGroup {
    // The page is kept as the group's holder, so that callers can ask it for the target, the menu
    // or the program chain without locating the button again.
    TemplatePage page;
    std::uint32_t slot = 0;
    Keyword keyword = Keyword::None;
};
std::optional<ButtonGroup> FindButtonGroup(const PGCEditor& page, std::uint32_t number, bool already_first) {
    // This test has to come before `LocateButton`, which would otherwise add pages to reach a
    // number past the end; with it, a query leaves the chain as it was. Number 0 is turned away
    // too, since slots count from 1.
    if (number == 0 || number > GetLastButtonNumber(page, already_first)) return std::nullopt;
    const ButtonPlace place = LocateButton(page, number, already_first);
    const TemplatePage holder(place.page);
    const Keyword keyword = holder.ButtonGroup(place.slot);
    if (keyword == Keyword::None) return std::nullopt;
    return ButtonGroup{holder, place.slot, keyword};
}

// Follows one kind of page link until it ends or comes back.
PGCEditor Follow(const PGCEditor& page, Keyword link) {
    // The start counts as seen, so a ring ends one step before it: with NEXT links A to B to C to
    // A, the walk from A returns C, but the walk from B returns A. In a ring, the first and last
    // page thus depend on where the walk begins.
    std::set<std::string> seen{page.Name()};
    PGCEditor current = page;
    for (;;) {
        const PGCEditor next = TemplatePage(current).Target(link, 0).pgc;
        if (!next.IsValid() || !seen.insert(next.Name()).second) return current;
        current = next;
    }
}

// Only command 0 is rewritten, and one is appended when there is none; commands after it stay in
// place.
void SetFirstCommandJump(const CommandArray& commands, const PGCEditor& to) {
    if (commands.Empty()) commands.Append();
    SetJumpAnywhere(commands.Get(0), {to.Name(), {}});
}

// The walk goes back to the first page before it compares names, so `chain` may be any page of the
// chain.
bool IsPageOfChain(const PGCEditor& page, const PGCEditor& chain) {
    const std::string name = page.Name();
    return std::ranges::any_of(CollectPages(GetFirstPage(chain)),
                               [&](const PGCEditor& each) { return each.Name() == name; });
}

// A sub-menu's ROOT 0 button that leads back into the chain of the page holding its button leads to that
// page, where the viewer came from, as its GOUP 0 button does; one that leads elsewhere is the author's.
void LeadRootBackTo(const PGCEditor& menu_page, const PGCEditor& sub_page) {
    const TemplatePage sub(sub_page);
    if (!sub.IsEnabled(Keyword::Root, 0)) return;
    const PGCEditor target = sub.Target(Keyword::Root, 0).pgc;
    // For example, a sub-menu opened from page 2 whose ROOT 0 leads to page 1 is turned to page 2.
    // The walk along the chain comes last, after the cheaper tests have failed to settle it.
    if (!target.IsValid() || target.Name() == menu_page.Name() || !IsPageOfChain(target, menu_page)) return;
    MenuTemplate::SetItemLink(menu_page, {}, kFirstButton, sub_page, Keyword::Root, 0);
}

// `visited` is shared by the whole recursion, and a page enters it before its buttons are
// followed. Menus that lead to each other therefore end the recursion instead of calling it for
// ever.
void SetClusterNavigationOnce(MenuCluster::eClusterNavigationType value, const PGCEditor& menu_pgc,
                              bool recursive, std::set<std::string>& visited) {
    for (const PGCEditor& page : CollectPages(GetFirstPage(menu_pgc))) {
        if (!visited.insert(page.Name()).second) continue;
        page.GetPGCOverview().SetClusterNavigation(value);
        if (!recursive) continue;
        const std::uint32_t slots = SlotsPerPage(page);
        for (std::uint32_t i = 1; i <= slots; ++i) {
            // The page itself is passed as the start, so `i` is a slot of this page and never
            // reaches into the next one.
            const PGCEditor target = GetChapterButtonTarget(page, i, true).pgc;
            if (!IsPagedMenu(target) || visited.contains(target.Name())) continue;
            SetClusterNavigationOnce(value, target, true, visited);
            // This has to follow the recursive call: chaining reads the navigation value of the
            // sub-menu's pages, which that call has just set.
            ChainTitlePostCommands(target, 1, false);
        }
    }
}

}  // namespace

MenuTemplate::Keyword GetButtonGroup(const MenuCore::MenuEditor& menu, std::uint32_t slot) {
    return TemplatePage(menu).ButtonGroup(slot);
}

bool IsFolderPicture(const MenuCore::MenuEditor& menu, std::uint32_t slot) {
    return TemplatePage(menu).IsFolderPicture(slot);
}

std::uint32_t CountSlotButtons(const MenuCore::MenuEditor& menu) { return TemplatePage(menu).CountButtons(); }

void ShowFolderPicture(const MenuCore::MenuEditor& menu, std::uint32_t slot) {
    MenuTemplate::EnableItems(menu, Keyword::Folder, Slot(slot));
    // Without commands its link item is no button: the slot's one button stays the chapter group's.
    const CommandArray commands = MenuTemplate::GetItemCommands(menu, Keyword::Folder, Slot(slot));
    if (commands.IsValid()) commands.Clear();
}

void CopySlot(const MenuCore::MenuEditor& from_menu, std::uint32_t from_slot,
              const MenuCore::MenuEditor& to_menu, std::uint32_t to_slot) {
    // Whether the slot is a folder picture is asked of the source afterwards, because the copy may
    // have been given a link and would then pass for a button.
    for (const Keyword keyword : {Keyword::Chapter, Keyword::Folder})
        MenuTemplate::CopyItem(from_menu, keyword, Slot(from_slot), to_menu, keyword, Slot(to_slot));
    // Copying gives a group without commands a link of its own; a folder picture stays one.
    if (IsFolderPicture(from_menu, from_slot)) ShowFolderPicture(to_menu, to_slot);
}

bool IsChaptersMenuPGC(const PGCEditor& pgc) {
    return pgc.IsValid() && pgc.IsMenuPGC() && pgc.GetPGCOverview().GetIsChaptersMenuPGC();
}

bool IsPagedMenu(const PGCEditor& pgc) { return MenuTemplate::HasNextAndPrevious(pgc); }

void ResetTemplateMap(const PGCEditor& menu_pgc) {
    const MenuCore::MenuEditor menu = MenuTemplate::MenuOf(menu_pgc);
    // The map is held in the menu's client cache, so clearing the cache is what drops it.
    if (menu.IsValid()) menu.SetClientCache(nullptr);
}

PGCEditor GetNextPage(const PGCEditor& page) { return TemplatePage(page).Target(Keyword::Next, 0).pgc; }

PGCEditor GetFirstPage(const PGCEditor& page) { return Follow(page, Keyword::Previous); }

PGCEditor GetLastPage(const PGCEditor& page) { return Follow(page, Keyword::Next); }

PGCEditor PageOrFirst(const PGCEditor& page, bool already_first) {
    return already_first ? page : GetFirstPage(page);
}

std::vector<PGCEditor> CollectPages(const PGCEditor& page) {
    std::vector<PGCEditor> pages;
    std::set<std::string> seen;
    // The insertion is part of the condition, so a page that was seen ends the walk just as an
    // invalid one does. Pages before the start are not collected: from page 2 of 3 the result is
    // pages 2 and 3.
    for (PGCEditor current = page; current.IsValid() && seen.insert(current.Name()).second;
         current = GetNextPage(current))
        pages.push_back(current);
    return pages;
}

NoNextPage::NoNextPage()
    : QK_X(msg::kMenuEditorNotValid,
           "the buttons to come need another page, and it has no layer \"next j\" to lead to one") {}

PGCEditor GetOrAddNextPage(const PGCEditor& page) {
    // An existing next page is returned untouched, and a template that cannot link onwards is
    // refused before anything is duplicated, so the exception leaves no stray page behind.
    if (const PGCEditor next = GetNextPage(page); next.IsValid()) return next;
    // Without a NEXT button no new page could be reached.
    if (!TemplatePage(page).Commands(Keyword::Next, 0).IsValid()) throw NoNextPage();

    const ZREditor root = page.GetZREditor();
    const PGCEditor added = DuplicatePGCInDomain(root, page, PlayerDomain::TitleSetMenu);
    MenuTemplate::EnableItems(added, Keyword::Previous, 0);
    MenuTemplate::SetItemLink(page, {}, kNoButton, added, Keyword::Previous, 0);
    MenuTemplate::EnableItems(page, Keyword::Next, 0);
    MenuTemplate::SetItemLink(added, {}, kNoButton, page, Keyword::Next, 0);
    // The copy arrives with the buttons of the page it was made from. Left enabled, they would
    // count as buttons of the new page and raise `GetLastButtonNumber`.
    MenuTemplate::DisableItemsWithKeyword(added, Keyword::Chapter);
    MenuTemplate::DisableItemsWithKeyword(added, Keyword::Folder);
    // A ROOT 0 that is already enabled in the copy keeps the link it came with. Otherwise the link
    // is set for every project type, but the item is enabled for DVD only.
    if (!MenuTemplate::IsItemEnabled(added, Keyword::Root, 0)) {
        if (root.GetProjectType() == eProjectType::DVD) MenuTemplate::EnableItems(added, Keyword::Root, 0);
        MenuTemplate::SetItemLink(GetFirstPage(page), {}, kNoButton, added, Keyword::Root, 0);
    }
    return added;
}

ButtonPlace LocateButton(const PGCEditor& page, std::uint32_t number, bool already_first) {
    ButtonPlace place{PageOrFirst(page, already_first), number};
    const std::uint32_t slots = SlotsPerPage(place.page);
    // With no slots the loop below would subtract 0 for ever and add a page each time round.
    if (slots == 0) return place;
    // With 6 slots to a page, number 14 becomes slot 8 from page 2 and then slot 2 on page 3;
    // pages 2 and 3 are made if they do not exist.
    while (place.slot > slots) {
        place.slot -= slots;
        place.page = GetOrAddNextPage(place.page);
    }
    return place;
}

std::uint32_t CountButtons(const PGCEditor& page, bool already_first) {
    std::uint32_t count = 0;
    for (const PGCEditor& each : CollectPages(PageOrFirst(page, already_first)))
        count += TemplatePage(each).CountButtons();
    return count;
}

std::uint32_t GetLastButtonNumber(const PGCEditor& page, bool already_first) {
    const PGCEditor start = PageOrFirst(page, already_first);
    const std::uint32_t slots = SlotsPerPage(start);
    std::uint32_t last = 0;
    std::uint32_t before = 0;
    for (const PGCEditor& each : CollectPages(start)) {
        // Empty pages still advance `before`, so later numbers keep their place. With 6 slots,
        // buttons in slots 1 and 2 of page 1 and slot 3 of page 2 give 6 + 3 = 9, while
        // `CountButtons` gives 3.
        if (const std::uint32_t slot = TemplatePage(each).LastButtonSlot(slots)) last = before + slot;
        before += slots;
    }
    return last;
}

void InsertButtonSlot(const PGCEditor& page, std::uint32_t number, bool already_first) {
    // The limit keeps a large number from adding empty pages: with the last button at 4, number 9
    // becomes 5.
    number = std::min(number, GetLastButtonNumber(page, already_first) + 1);
    const ButtonPlace place = LocateButton(page, number, already_first);
    const std::uint32_t last = GetLastButtonNumber(place.page, true);
    // The count is taken again from the located page, because `place.slot` is relative to it.
    // Copying runs from the end so that no button is overwritten before it has moved: with the
    // last at 5 and slot 3 to open, 5 goes to 6, 4 to 5 and 3 to 4. If 6 lies past the page's
    // slots, `CopyButton` moves on to the next page or adds one.
    for (std::uint32_t i = last; i >= place.slot && i >= 1; --i)
        CopyButton(place.page, i, place.page, i + 1, true);
    // Copying leaves the old button in the opened slot, so both of its groups are switched off.
    MenuTemplate::DisableItem(place.page, Keyword::Folder, Slot(place.slot));
    MenuTemplate::DisableItem(place.page, Keyword::Chapter, Slot(place.slot));
}

void CopyButton(const PGCEditor& from_page, std::uint32_t from_number, const PGCEditor& to_page,
                std::uint32_t to_number, bool already_first) {
    // `already_first` applies to both pages alike, and locating either number may add pages to its
    // chain.
    const ButtonPlace from = LocateButton(from_page, from_number, already_first);
    const ButtonPlace to = LocateButton(to_page, to_number, already_first);
    CopySlot(MenuTemplate::MenuOf(from.page), from.slot, MenuTemplate::MenuOf(to.page), to.slot);
}

MenuTemplate::LinkTarget GetChapterButtonTarget(const PGCEditor& page, std::uint32_t number,
                                                bool already_first) {
    const std::optional<ButtonGroup> button = FindButtonGroup(page, number, already_first);
    if (!button) return {};
    return button->page.Target(button->keyword, Slot(button->slot));
}

JumpDestination GetButtonLinkNames(const PGCEditor& page, std::uint32_t number, bool already_first) {
    const std::optional<ButtonGroup> button = FindButtonGroup(page, number, already_first);
    if (!button) return {};
    return MenuTemplate::GetItemLinkNames(button->page.Pgc(), button->keyword, Slot(button->slot));
}

bool IsButtonTextUserEdited(const PGCEditor& page, std::uint32_t number, bool already_first) {
    const std::optional<ButtonGroup> button = FindButtonGroup(page, number, already_first);
    return button &&
           MenuTemplate::IsItemTextUserEdited(button->page.Menu(), button->keyword, Slot(button->slot));
}

void SetButtonLink(const PGCEditor& target, const EntryPointEditor& entry_point, const PGCEditor& page,
                   std::uint32_t number, bool already_first) {
    // The place is located even for an invalid target, so emptying a slot past the end of the
    // chain also adds the pages up to it.
    const ButtonPlace place = LocateButton(page, number, already_first);
    const TemplatePage holder(place.page);
    const MenuCore::MenuEditor& menu = holder.Menu();
    const std::int32_t slot = Slot(place.slot);
    if (!target.IsValid()) {
        MenuTemplate::DisableItem(menu, Keyword::Folder, slot);
        MenuTemplate::DisableItem(menu, Keyword::Chapter, slot);
        return;
    }
    const bool is_menu = target.IsMenuPGC();
    // There are three outcomes. A menu whose FOLDER group is a whole button uses FOLDER alone; a
    // menu with a mere folder picture uses CHAPTER with the picture shown; a title, or a menu in a
    // slot without FOLDER, uses CHAPTER alone. The other group is settled before the link is set,
    // so that `GetButtonGroup` afterwards names the group that carries the link.
    const bool with_folder = is_menu && holder.Has(Keyword::Folder, slot);
    const bool folder_button = with_folder && holder.IsWholeFolderButton(place.slot);
    const Keyword used = folder_button ? Keyword::Folder : Keyword::Chapter;
    if (folder_button)
        MenuTemplate::DisableItem(menu, Keyword::Chapter, slot);
    else if (with_folder)
        ShowFolderPicture(menu, place.slot);
    else
        MenuTemplate::DisableItem(menu, Keyword::Folder, slot);
    MenuTemplate::EnableItems(menu, used, slot);
    MenuTemplate::SetItemLink(target, entry_point, is_menu ? kFirstButton : kNoButton, menu, used, slot);
}

void SetButtonText(const std::u16string& text, const PGCEditor& page, std::uint32_t number,
                   bool already_first) {
    const ButtonPlace place = LocateButton(page, number, already_first);
    // Both groups are given the text, whichever carries the button, so the caller need not know
    // which one `SetButtonLink` chose.
    MenuTemplate::SetItemText(text, place.page, Keyword::Chapter, Slot(place.slot));
    MenuTemplate::SetItemText(text, place.page, Keyword::Folder, Slot(place.slot));
}

void SetTitleTextUserEdited(const PGCEditor& menu_pgc, bool edited) {
    if (MenuTemplate::IsItemEnabled(menu_pgc, Keyword::Title, 0))
        MenuTemplate::SetItemTextUserEdited(edited, menu_pgc, Keyword::Title, 0);
}

void SetReturnLinks(const PGCEditor& menu_page, const EntryPointEditor& entry_point,
                    const PGCEditor& target) {
    const bool to_page = menu_page.IsValid();
    if (IsPagedMenu(target)) {
        // Any page of the target will do, since the walk starts from its first page.
        for (const PGCEditor& page : CollectPages(GetFirstPage(target))) {
            if (!to_page) {
                MenuTemplate::DisableItem(page, Keyword::GoUp, 0);
                continue;
            }
            MenuTemplate::EnableItems(page, Keyword::GoUp, 0);
            MenuTemplate::SetItemLink(menu_page, entry_point,
                                      entry_point.IsValid() ? kNoButton : kFirstButton, page, Keyword::GoUp,
                                      0);
            LeadRootBackTo(menu_page, page);
        }
        // The up link is set on the given target alone, unlike the GOUP 0 buttons, which are set
        // on every page of its chain.
        target.SetGoUpPGCRef(to_page ? menu_page.Name() : std::string());
    } else if (target.IsMenuPGC()) {
        if (to_page) LeadRootBackTo(menu_page, target);
        target.SetGoUpPGCRef(to_page ? menu_page.Name() : std::string());
    } else {
        const RemoteCommandEditor keys = target.GetRemoteCommands();
        // The Root key's commands are edited first and then copied to the Chapter key and the post
        // commands, so that all three lead to the same place. This also replaces a jump to a
        // following title, which therefore has to be set after this call.
        const CommandArray root_key = keys.GetRootCommandArray();
        if (to_page)
            SetFirstCommandJump(root_key, menu_page);
        else
            root_key.Clear();
        keys.GetChapterCommandArray().CopyContents(root_key.Node());
        target.GetPostCommandArray().CopyContents(root_key.Node());
    }
}

void ChainTitlePostCommands(const PGCEditor& page, std::uint32_t from, bool already_first) {
    const ButtonPlace start = LocateButton(page, from, already_first);
    const std::uint32_t last = GetLastButtonNumber(start.page, true);
    PGCEditor next_title;
    // Going backwards, the following title is known when a button is reached. If buttons 1 to 3
    // lead to titles A, B and C and the page plays all, C keeps its return to the menu, B jumps to
    // C and A to B. Buttons before `from` are not visited, so their titles keep the jumps they
    // have.
    for (std::uint32_t i = last; i >= start.slot && i >= 1; --i) {
        const MenuTemplate::LinkTarget target = GetChapterButtonTarget(start.page, i, true);
        if (!target.pgc.IsValid()) continue;
        const PGCEditor button_page = LocateButton(start.page, i, true).page;
        SetReturnLinks(button_page, {}, target.pgc);
        // Only a button to a title's first entry point takes part in the sequence. Menus and later
        // entry points get return links but are passed over: with buttons to A, to a later chapter
        // of A, and to B, title A continues with B.
        if (!target.pgc.IsMoviePGC() || !target.entry_point.IsValid() || target.entry_point.Index() != 0)
            continue;
        // `SetReturnLinks` has just pointed the post commands at the menu; the jump replaces that,
        // and so must come second. The page holding this button decides, not the page of the next
        // title's button.
        if (next_title.IsValid() && button_page.GetPGCOverview().GetClusterNavigation() ==
                                        MenuCluster::eClusterNavigationType::PlayAll)
            SetFirstCommandJump(target.pgc.GetPostCommandArray(), next_title);
        next_title = target.pgc;
    }
}

void SetClusterNavigation(MenuCluster::eClusterNavigationType value, const PGCEditor& menu_pgc,
                          bool recursive) {
    std::set<std::string> visited;
    SetClusterNavigationOnce(value, menu_pgc, recursive, visited);
    // Chaining waits until every page has its new value, because it reads that value to choose
    // between returning to the menu and playing on.
    ChainTitlePostCommands(menu_pgc, 1, false);
}

void UpdateIndexButtons(const PGCEditor& page) {
    // Two pages need no index: NEXT and PREVIOUS reach every one.
    constexpr std::size_t kFewestIndexedPages = 3;
    const std::vector<PGCEditor> pages = CollectPages(GetFirstPage(page));
    if (pages.size() < kFewestIndexedPages) {
        for (const PGCEditor& each : pages) {
            MenuTemplate::DisableItemsWithKeyword(each, Keyword::Index);
            MenuTemplate::DisableItemsWithKeyword(each, Keyword::IndexSelf);
        }
        return;
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The template's INDEX groups limit the buttons. With 8 groups and 5 pages, slots 6 to 8
        // are switched off; with 10 pages, the last two get no index button.
        const std::uint32_t slots = TemplatePage(pages[p]).Count(Keyword::Index);
        for (std::uint32_t s = 1; s <= slots; ++s) {
            if (s > pages.size()) {
                MenuTemplate::DisableItem(pages[p], Keyword::Index, Slot(s));
                MenuTemplate::DisableItem(pages[p], Keyword::IndexSelf, Slot(s));
                continue;
            }
            // `s` counts from 1 and `p` from 0: on page 2 of 4, slot 2 shows INDEXSELF and slots
            // 1, 3 and 4 show INDEX.
            const bool self = s == p + 1;
            const Keyword shown = self ? Keyword::IndexSelf : Keyword::Index;
            // The other group has to be switched off explicitly, since a page made by copying
            // still shows INDEXSELF in the slot of the page it came from.
            MenuTemplate::DisableItem(pages[p], self ? Keyword::Index : Keyword::IndexSelf, Slot(s));
            MenuTemplate::EnableItems(pages[p], shown, Slot(s));
            MenuTemplate::SetItemLink(pages[s - 1], {}, kFirstButton, pages[p], shown, Slot(s));
        }
    }
}

}  // namespace Deduva
