/*
 * Builds submenus and chapter menus, fills them with buttons and takes chapter buttons away again,
 * editing the project's program chains in place. MakeChapterMenu runs the whole path: MakeSubMenu
 * has AddSubMenu copy the parent, empty the copy and link a button to it, then FillChapterMenu
 * adds a button for each entry point of the title and updates the thumbnails. A button number is
 * first resolved by LocateButton to a page and a slot, which the later steps use. Once the buttons
 * have changed, the titles' post commands are chained again and then the index buttons updated,
 * after any rebuilding of the pages.
 */
#include "macros/menus/chapters/chapter_menus.h"

#include <string>

#include "core/errors/authoring_messages.h"
#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/unicode.h"
#include "macros/menus/chapters/chapter_pages.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/motion/motion_menu.h"
#include "macros/pgc/pgc_copying.h"
#include "macros/pgc/pgc_pruning.h"
#include "macros/pgc/pgc_video.h"
#include "macros/pgc/selection.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/template_editing.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

constexpr std::u16string_view kUntitledMenu = u"Untitled Menu";
constexpr std::u16string_view kChaptersSuffix = u" Chapters";
constexpr std::u16string_view kDefaultChapterName = u"Chapter";
// A button that leads to a menu highlights that menu's first button.
constexpr std::uint32_t kFirstButton = 1;

std::int32_t Slot(std::uint32_t slot) { return static_cast<std::int32_t>(slot); }

std::u16string Decimal(std::uint32_t number) { return unicode::ConvertByteToWide(std::to_string(number)); }

// The public functions that call this do so before their first change, so that a wrong argument
// throws with the project as it was.
void RequireMenu(const PGCEditor& pgc) {
    if (!pgc.IsValid() || !pgc.IsMenuPGC()) QK_X::ThrowDVDErr(msg::kMenuEditorNotValid);
}

void RequireTitle(const PGCEditor& pgc, const DidedMessage& message) {
    if (!pgc.IsValid() || !pgc.IsMoviePGC()) QK_X::ThrowDVDErr(message);
}

// Invalid for a program chain without entry points, which callers test before they read a name.
EntryPointEditor FirstEntryPoint(const PGCEditor& pgc) {
    return pgc.GetEPCount() > 0 ? pgc.GetEntryPoint(0) : EntryPointEditor();
}

std::string FirstEntryPointName(const PGCEditor& pgc) {
    const EntryPointEditor first = FirstEntryPoint(pgc);
    return first.IsValid() ? first.Name() : std::string();
}

// The chapter-button texts of the two CD formats begin with the slot number.
bool IsNumberedProject(const ZREditor& root) { return root.GetProjectType() != eProjectType::DVD; }

bool PlaysAll(const PGCEditor& page) {
    return page.GetPGCOverview().GetClusterNavigation() == MenuCluster::eClusterNavigationType::PlayAll;
}

// A copy of a page that starts without buttons and page links, and leads back to the parent's chain.
void EmptySubMenu(const PGCEditor& sub_menu, const ButtonPlace& parent) {
    // The copy arrives with the parent's buttons and page links. Left enabled, they would offer
    // the parent's own targets and neighbouring pages from the new menu.
    const MenuCore::MenuEditor menu = MenuTemplate::MenuOf(sub_menu);
    menu.GetMenuItemArray().DeselectVisibleItems();
    for (const Keyword keyword : {Keyword::Chapter, Keyword::Folder, Keyword::Index, Keyword::IndexSelf})
        MenuTemplate::DisableItemsWithKeyword(menu, keyword);
    MenuTemplate::DisableItem(menu, Keyword::Next, 0);
    MenuTemplate::DisableItem(menu, Keyword::Previous, 0);
    SetTitleTextUserEdited(sub_menu, false);
    SetReturnLinks(parent.page, {}, sub_menu);
    // The ROOT item is switched on for DVD projects alone, but its link is set in every format. It
    // goes to the first page of the parent's chain, even when the button sits on a later page.
    if (!MenuTemplate::IsItemEnabled(menu, Keyword::Root, 0)) {
        if (!IsNumberedProject(sub_menu.GetZREditor())) MenuTemplate::EnableItems(menu, Keyword::Root, 0);
        MenuTemplate::SetItemLink(GetFirstPage(parent.page), {}, kFirstButton, menu, Keyword::Root, 0);
    }
}

}  // namespace

SubMenu AddSubMenu(const PGCEditor& parent, std::uint32_t number, bool already_first, bool is_chapters) {
    // The copy is made before the parent receives its new slot, so the new button is not copied
    // along with the others.
    const bool moves = parent.IsMotionMenuPGC();
    SubMenu sub{DuplicatePGCInDomain(parent.GetZREditor(), parent, PlayerDomain::TitleSetMenu),
                LocateButton(parent, number, already_first)};
    const ButtonPlace& place = sub.parent;
    // A chapters menu gets a new slot for its button, whereas a plain submenu takes over the slot
    // that the number names. Only the new slot adds to the parent's buttons, so only then are its
    // pages rebuilt below.
    if (is_chapters) InsertButtonSlot(place.page, place.slot, true);
    SetButtonLink(sub.menu, {}, place.page, place.slot, true);
    EmptySubMenu(sub.menu, place);
    if (moves) MotionMenu::UpdateMotionMenuPGC(sub.menu, MenuTemplate::MenuOf(sub.menu), true);
    if (is_chapters) BuildChapterMenus(place.page, true);
    ChainTitlePostCommands(place.page, place.slot, true);
    UpdateIndexButtons(place.page);
    return sub;
}

SubMenu MakeSubMenu(const PGCEditor& parent, std::uint32_t number, bool already_first, std::u16string title,
                    bool is_chapters) {
    RequireMenu(parent);
    SubMenu sub = AddSubMenu(parent, number, already_first, is_chapters);
    sub.menu.GetPGCOverview().SetIsChaptersMenuPGC(is_chapters);
    if (title.empty()) title = kUntitledMenu;

    // The menu is looked up through the button, so the title goes to whatever the button leads to
    // after AddSubMenu has finished.
    const PGCEditor target = GetChapterButtonTarget(sub.parent.page, sub.parent.slot, true).pgc;
    if (target.IsValid() && target.IsMenuPGC()) {
        if (const EntryPointEditor first = FirstEntryPoint(target); first.IsValid())
            first.SetUserName_W(title);
        MenuTemplate::EnableItems(target, Keyword::Title, 0);
        MenuTemplate::SetItemText(title, target, Keyword::Title, 0);
    }
    // This has to follow the naming of the entry point above, because the button's text is read
    // from that name.
    SetChapterButtonText(sub.parent.page, IsNumberedProject(parent.GetZREditor()), sub.parent.slot, true);
    if (!(sub.parent.page == parent)) SelectPGC(sub.parent.page);
    return sub;
}

PGCEditor MakeChapterMenu(const PGCEditor& parent, const PGCEditor& title, std::uint32_t number,
                          bool already_first, const Tickler& tickler) {
    RequireMenu(parent);
    RequireTitle(title, msg::kPGCNotValid);
    // The name is taken before anything is built, since FillChapterMenu later gives all the
    // title's entry points one label. Where both sources are empty, the button reads "Untitled
    // Menu" and the chapters are labelled "Chapter".
    const EntryPointEditor first = FirstEntryPoint(title);
    std::u16string name = first.IsValid() ? first.GetUserName_W() : std::u16string();
    if (name.empty()) name = GetFirstVideoFileName(title);

    // The button that leads to the pages shows the title's name; the pages say that they hold its chapters.
    const PGCEditor chapter_menu = MakeSubMenu(parent, number, already_first, name, true).menu;
    // MakeSubMenu wrote the plain name to both places, and this replaces the one on the page: for
    // "Beach" the parent's button keeps "Beach" and the page is headed "Beach Chapters".
    MenuTemplate::SetItemText(name + std::u16string(kChaptersSuffix), chapter_menu, Keyword::Title, 0);
    // The relation is stored on both sides, so each can be found from the other.
    chapter_menu.GetPGCOverview().SetRelatedPGCName(title.Name());
    title.GetPGCOverview().SetRelatedPGCName(chapter_menu.Name());
    FillChapterMenu(chapter_menu, title, name, tickler);

    // The parent shows a new button, so it is drawn again.
    for (const MenuCore::MenuItemEditor& item : MenuTemplate::MenuOf(parent).GetMenuItemArray())
        if (!item.GetDisabled()) item.RaiseNotifyID();
    return chapter_menu;
}

void FillChapterMenu(const PGCEditor& chapter_menu, const PGCEditor& title, const std::u16string& name,
                     const Tickler& tickler) {
    RequireMenu(chapter_menu);
    RequireTitle(title, msg::kInvalidEditor);
    // New buttons go behind those already there: after a last button 5 they start at 6. The number
    // is taken before adding, as the thumbnails need to know where the new buttons begin, and they
    // come second because they need the buttons to exist.
    const std::uint32_t first_new = GetLastButtonNumber(chapter_menu, true) + 1;
    AddChapterButtons(title, chapter_menu, first_new, name, true);
    UpdateChapterThumbnails(chapter_menu, title, first_new, true, tickler);
}

void AddChapterButtons(const PGCEditor& target, const PGCEditor& page, std::uint32_t number,
                       const std::u16string& name, bool already_first) {
    const ButtonPlace place = LocateButton(page, number, already_first);
    // A menu as target gets a single button, without return links and without a rebuild of the
    // pages.
    if (target.IsMenuPGC()) {
        InsertButtonSlot(place.page, place.slot, true);
        SetButtonLink(target, {}, place.page, place.slot, true);
        ChainTitlePostCommands(place.page, place.slot, true);
        UpdateIndexButtons(place.page);
        return;
    }
    SetReturnLinks(place.page, {}, target);
    const std::u16string label = name.empty() ? std::u16string(kDefaultChapterName) : name;
    const bool numbered = IsNumberedProject(page.GetZREditor());
    std::uint32_t slot = place.slot;
    // With slot 4 and three entry points, the buttons take slots 4, 5 and 6 of the same page. The
    // pages are rebuilt once after the loop, not for every button.
    for (const EntryPointEditor& entry_point : target.GetEntryPointArray()) {
        InsertButtonSlot(place.page, slot, true);
        SetButtonLink(target, entry_point, place.page, slot, true);
        // Any earlier name of the entry point is replaced. It must be set before the text, which
        // SetChapterButtonText reads back from it.
        entry_point.SetUserName_W(label);
        SetChapterButtonText(place.page, numbered, slot, true);
        ++slot;
    }
    BuildChapterMenus(page, false);
    ChainTitlePostCommands(page, 1, !PlaysAll(page));
    UpdateIndexButtons(page);
}

void SetChapterButtonText(const PGCEditor& page, bool numbered, std::uint32_t number, bool already_first) {
    const ButtonPlace place = LocateButton(page, number, already_first);
    // For slot 3 leading to the second of several chapters named "Beach", a chapters menu shows
    // "Beach 2" in a DVD project and "3. Beach 2" in the others. A target without an entry point
    // leaves just the slot number, or an empty text on DVD.
    std::u16string text = numbered ? Decimal(place.slot) + u". " : std::u16string();
    const MenuTemplate::LinkTarget target = GetChapterButtonTarget(place.page, place.slot, true);
    if (!target.pgc.IsValid()) return;
    if (target.pgc.IsMenuPGC()) {
        const EntryPointEditor first = FirstEntryPoint(target.pgc);
        if (first.IsValid()) text += first.GetUserName_W();
    } else if (target.entry_point.IsValid()) {
        text += target.entry_point.GetUserName_W();
        // A text that the user edited loses only the chapter number here; the entry point's name
        // is still written to the button. A title with one entry point needs no number to tell its
        // chapters apart.
        if (target.pgc.GetEPCount() > 1 && page.GetPGCOverview().GetIsChaptersMenuPGC() &&
            !IsButtonTextUserEdited(place.page, place.slot, true))
            text += u" " + Decimal(target.entry_point.GetLogicalSequence());
    }
    SetButtonText(text, place.page, place.slot, true);
}

PGCEditor MakeChapterMenuForButton(const PGCEditor& menu, std::uint32_t number, const PGCEditor& title) {
    const ButtonPlace place = LocateButton(menu, number, true);
    return MakeChapterMenu(place.page, title, place.slot, true);
}

TitleButton FindButtonForTitle(const PGCEditor& title) {
    if (!title.IsValid() || !title.IsMoviePGC() || title.IsSlideshowPGC())
        QK_X::ThrowDVDErr(msg::kPGCNotValid);
    // Both names must match, so a button that starts the title at a later chapter does not count.
    // Chapters menus are passed over below, which leaves the title's button on an ordinary menu;
    // no match answers an invalid menu.
    const JumpDestination wanted{title.Name(), FirstEntryPointName(title)};
    const PGCArray pgcs = title.GetParent();
    for (auto it = pgcs.MenuBegin(); it != pgcs.MenuEnd(); ++it) {
        const PGCEditor menu = *it;
        if (!menu.IsValid() || IsChaptersMenuPGC(menu)) continue;
        const std::uint32_t slots = MenuTemplate::CountItems(menu, Keyword::Chapter);
        for (std::uint32_t i = 1; i <= slots; ++i)
            if (GetButtonLinkNames(menu, i, true) == wanted) return {menu, i};
    }
    return {};
}

std::uint32_t RemoveChapterButtons(const PGCEditor& title) {
    const TitleButton button = FindButtonForTitle(title);
    if (!button.menu.IsValid()) return 0;
    // The button of the first entry point starts the title itself and is kept; those of its later
    // chapters go.
    const std::string first_name = FirstEntryPointName(title);
    std::uint32_t removed = 0;
    for (const PGCEditor& page : CollectPages(button.menu)) {
        // Counting down means that disabling a slot cannot disturb the lower ones still to be
        // visited. The unsigned counter ends the loop on reaching 0, and a page without chapter
        // items skips it.
        for (std::uint32_t i = MenuTemplate::CountItems(page, Keyword::Chapter); i >= 1; --i) {
            const MenuTemplate::LinkTarget target = GetChapterButtonTarget(page, i, true);
            const PGCEditor& pgc = target.pgc;
            const EntryPointEditor& entry = target.entry_point;
            if (!pgc.IsValid() || pgc.IsMenuPGC() || pgc.IsSlideshowPGC() || !entry.IsValid()) continue;
            if (pgc.Name() != title.Name() || !entry.GetIsPTT() || entry.Name() == first_name) continue;
            // A slot may be shown by either item, so both are disabled; one left behind would keep
            // the link on the page.
            MenuTemplate::DisableItem(page, Keyword::Chapter, Slot(i));
            MenuTemplate::DisableItem(page, Keyword::Folder, Slot(i));
            ++removed;
        }
    }
    if (removed == 0) return 0;
    // The rebuild waits until the walk is over, because it works on the very pages being walked.
    BuildChapterMenus(button.menu, true);
    ChainTitlePostCommands(button.menu, 1, !PlaysAll(button.menu));
    UpdateIndexButtons(button.menu);
    // Pruning comes last: a program chain that was reached through the removed buttons alone
    // counts as unreachable only once they are gone.
    RemoveUnreachablePGCs(title.GetZREditor(), {.menus = true, .movies = true, .sessions = true});
    return removed;
}

}  // namespace Deduva
