/*
 * Chooses the button number that a jump into a menu carries and writes it into the jump's command.
 * Each menu is first read into a MenuButtons list, which numbers its highlighted items from 1;
 * every search over such a list answers 0 for no match, and SetButton turns that 0 into a usable
 * number. SetArrivalButtons walks the project's program chains, sending menus through
 * SetMenuButtonArrivals and titles through SetTitleArrival, with one ButtonsCache shared by both.
 * The lists are snapshots, so the menus' buttons and their links must be final before the pass
 * starts. The Find functions read their menus afresh and change nothing.
 */
#include "macros/menus/arrival_buttons.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "macros/menus/chapters/page_chain.h"
#include "macros/menus/menu_buttons.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

constexpr std::uint32_t kFirstButton = 1;

struct Button {
    std::uint32_t number = 0;
    Keyword keyword = Keyword::None;
    CommandEditor jump;  ///< The first jump of the item's commands; invalid for none.
    std::string target;  ///< The program chain that it names; empty for none.
};

bool IsChapterButton(Keyword keyword) { return keyword == Keyword::Chapter || keyword == Keyword::Folder; }

// A menu's buttons, numbered as its highlight numbers them: in the order of their stored numbers, which may
// have gaps, items of equal numbers in the order of the menu's items.
class MenuButtons {
public:
    // A program chain without a menu gives an empty list, not an error; the callers that set jumps
    // test Count() for it.
    explicit MenuButtons(const PGCEditor& menu_pgc) {
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(menu_pgc);
        if (!menu.IsValid()) return;
        std::vector<MenuCore::MenuItemEditor> items;
        for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray().WalkWithGroups())
            if (item.HasHLI()) items.push_back(item);
        // Stored numbers 5, 2, 5 are sorted to 2, 5, 5 and become buttons 1, 2, 3. The sort has to
        // be stable, or the two items numbered 5 could change places between runs.
        std::ranges::stable_sort(items, {}, &MenuCore::MenuItemEditor::GetButtonNumber);
        for (const MenuCore::MenuItemEditor& item : items) {
            Button& button = buttons_.emplace_back();
            button.number = static_cast<std::uint32_t>(buttons_.size());
            button.keyword = MenuTemplate::ParseItemLabel(item).keyword;
            button.jump = GetFirstJumpCommand(item.GetHLILayer().GetHLICommandArray());
            if (button.jump.IsValid()) button.target = ZevavMacroUtils::GetDestinationPGC(button.jump).pgc;
        }
    }

    const std::vector<Button>& All() const { return buttons_; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(buttons_.size()); }

    // The 0 for "no such button" cannot be mistaken for a result, since numbering starts at 1.
    // Callers use it directly as a condition.
    std::uint32_t First(auto accepts) const {
        const auto found = std::ranges::find_if(buttons_, accepts);
        return found == buttons_.end() ? 0 : found->number;
    }
    std::uint32_t Last(auto accepts) const {
        const auto found = std::ranges::find_if(buttons_.rbegin(), buttons_.rend(), accepts);
        return found == buttons_.rend() ? 0 : found->number;
    }
    std::uint32_t FirstOf(Keyword keyword) const {
        return First([keyword](const Button& button) { return button.keyword == keyword; });
    }
    std::uint32_t FirstChapter() const {
        return First([](const Button& button) { return IsChapterButton(button.keyword); });
    }
    // A button without a jump has an empty target, so it matches only a set that holds the empty
    // name.
    std::uint32_t FirstLeadingTo(const std::set<std::string>& pgcs) const {
        return First([&](const Button& button) { return pgcs.contains(button.target); });
    }
    // Null for 0 and for anything past the end, so that a caller may ask for the button after the
    // last one without a check of its own. The pointer is good for as long as this list lives.
    const Button* At(std::uint32_t number) const {
        return number >= 1 && number <= Count() ? &buttons_[number - 1] : nullptr;
    }

private:
    std::vector<Button> buttons_;
};

// Each menu's buttons, read once.
class ButtonsCache {
public:
    // The reference must outlive later calls: SetMenuButtonArrivals walks one menu's list while it
    // fetches others. A std::map leaves its elements in place when it grows; a container that
    // moves them would break that loop.
    const MenuButtons& Of(const PGCEditor& menu_pgc) {
        auto found = menus_.find(menu_pgc.Name());
        if (found == menus_.end()) found = menus_.emplace(menu_pgc.Name(), MenuButtons(menu_pgc)).first;
        return found->second;
    }

private:
    std::map<std::string, MenuButtons> menus_;
};

std::set<std::string> ChainNames(const PGCEditor& page) {
    std::set<std::string> names{page.Name()};
    for (const PGCEditor& each : CollectPages(GetFirstPage(page))) names.insert(each.Name());
    return names;
}

// The choice where it is one of the menu's buttons, else the button that the jump named where that is one,
// else the first.
void SetButton(const CommandEditor& jump, std::uint32_t choice, const MenuButtons& menu) {
    // With 4 buttons, a choice of 0 and a jump that names 3, the 3 stays; if the jump names 9,
    // button 1 is written. Since 1 is written even for an empty menu, callers leave such menus out
    // beforehand.
    const ComponentsEditor components = jump.GetComponents();
    const auto exists = [&](std::uint32_t number) { return number >= 1 && number <= menu.Count(); };
    const std::uint32_t named = components.GetHL_BTNN();
    components.SetHL_BTNN(exists(choice) ? choice : exists(named) ? named : kFirstButton);
}

// `page` holds the button and `target` is the menu that it leads to. A result of 0 is allowed and
// leaves the decision to SetButton.
std::uint32_t ArrivalFromButton(const PGCEditor& page, const Button& button, const MenuButtons& target) {
    switch (button.keyword) {
        case Keyword::Next:
        case Keyword::Previous:
            if (const std::uint32_t same = target.FirstOf(button.keyword)) return same;
            return target.FirstChapter();
        case Keyword::Chapter:
        case Keyword::Folder:
        case Keyword::Index:
        case Keyword::IndexSelf: return target.FirstChapter();
        // An item without a keyword has no fallback to the first chapter, unlike the default case
        // below: where no button leads back, the number that the jump already names is kept if it
        // exists.
        case Keyword::None: return target.FirstLeadingTo(ChainNames(page));
        default: {
            const std::uint32_t back = target.FirstLeadingTo(ChainNames(page));
            return back != 0 ? back : target.FirstChapter();
        }
    }
}

void SetMenuButtonArrivals(const ZREditor& project, const PGCEditor& page, ButtonsCache& cache) {
    for (const Button& button : cache.Of(page).All()) {
        // A jump to the button's own page keeps its number, as does one whose target is not a menu
        // or has no buttons.
        if (button.target.empty() || button.target == page.Name()) continue;
        const PGCEditor target = project.GetPGC(button.target);
        if (!target.IsValid() || !target.IsMenuPGC()) continue;
        const MenuButtons& buttons = cache.Of(target);
        if (buttons.Count() == 0) continue;
        SetButton(button.jump, ArrivalFromButton(page, button, buttons), buttons);
    }
}

bool LeadsToTitle(const ZREditor& project, const Button& button) {
    if (button.target.empty()) return false;
    const PGCEditor target = project.GetPGC(button.target);
    return target.IsValid() && target.IsMoviePGC();
}

enum class Way { Key, End };

// Say that buttons 1 to 3 of a chapters menu start this title and button 4 is a chapter button of
// another title. A key then arrives at 1 and the end at 4; were button 4 a NEXT button, the end
// would arrive at 3.
std::uint32_t ArrivalFromTitle(const PGCEditor& menu_pgc, const PGCEditor& title, Way way,
                               const MenuButtons& menu) {
    const auto leads_to_title = [&](const Button& button) { return button.target == title.Name(); };
    const std::uint32_t first = menu.First(leads_to_title);
    if (way == Way::Key || first == 0 || !IsChaptersMenuPGC(menu_pgc)) return first;
    const std::uint32_t last = menu.Last(leads_to_title);
    const Button* after = menu.At(last + 1);
    return after && IsChapterButton(after->keyword) && LeadsToTitle(title.GetZREditor(), *after) ? last + 1
                                                                                                 : last;
}

// A title's end follows its last chapter, which a chapters menu of several pages may show on a later page
// than the one that the title's return links name.
PGCEditor PageOfLastButton(const PGCEditor& menu_pgc, const PGCEditor& title, ButtonsCache& cache) {
    // Searched from the back: with the title's buttons on pages 1 and 2 of three, the answer is
    // page 2. Where no page has one, the menu that was passed in stands.
    const std::vector<PGCEditor> pages = CollectPages(GetFirstPage(menu_pgc));
    const auto holds_title = [&](const PGCEditor& page) {
        return cache.Of(page).First([&](const Button& button) { return button.target == title.Name(); }) != 0;
    };
    const auto last = std::ranges::find_if(pages.rbegin(), pages.rend(), holds_title);
    return last == pages.rend() ? menu_pgc : *last;
}

void SetTitleArrival(const CommandArray& commands, const PGCEditor& title, Way way, ButtonsCache& cache) {
    const CommandEditor jump = GetFirstJumpCommand(commands);
    if (!jump.IsValid()) return;
    PGCEditor menu_pgc = FindDestinationPGC(title.GetZREditor(), ZevavMacroUtils::GetDestinationPGC(jump));
    if (!menu_pgc.IsValid() || !menu_pgc.IsMenuPGC()) return;
    // Only the end of a title may be sent to another page; the keys stay on the page that their
    // link names. The page has to be settled before the button is chosen, because a number means
    // something on its own page alone.
    if (way == Way::End && IsChaptersMenuPGC(menu_pgc)) {
        menu_pgc = PageOfLastButton(menu_pgc, title, cache);
        jump.GetComponents().SetMainDestination(menu_pgc.Name());
    }
    const MenuButtons& buttons = cache.Of(menu_pgc);
    if (buttons.Count() == 0) return;
    SetButton(jump, ArrivalFromTitle(menu_pgc, title, way, buttons), buttons);
}

}  // namespace

std::uint32_t FindButtonForTitle(const PGCEditor& menu_pgc, const PGCEditor& title) {
    const MenuButtons buttons(menu_pgc);
    // A direct button wins over a lower one that leads there through a menu: if button 1 opens a
    // menu holding the title and button 3 starts the title itself, the answer is 3.
    if (const std::uint32_t direct =
            buttons.First([&](const Button& button) { return button.target == title.Name(); }))
        return direct;
    const ZREditor project = title.GetZREditor();
    // This goes one menu deep: the pages of the target's chain are read, but not the menus that
    // their buttons open.
    return buttons.First([&](const Button& button) {
        const PGCEditor target = button.target.empty() ? PGCEditor() : project.GetPGC(button.target);
        if (!target.IsValid() || !target.IsMenuPGC() || target.Name() == menu_pgc.Name()) return false;
        return std::ranges::any_of(CollectPages(GetFirstPage(target)), [&](const PGCEditor& page) {
            return MenuButtons(page).First([&](const Button& b) { return b.target == title.Name(); }) != 0;
        });
    });
}

std::vector<ChapterButton> FindChapterButtons(const PGCEditor& menu_pgc, const PGCEditor& title) {
    std::vector<ChapterButton> found;
    for (const PGCEditor& page : CollectPages(GetFirstPage(menu_pgc))) {
        const MenuButtons buttons(page);
        for (const Button& button : buttons.All()) {
            // Buttons that start the title without being chapter or folder buttons are left out.
            // The numbers begin again at 1 on each page, so a result needs its page name to be
            // meaningful.
            if (!IsChapterButton(button.keyword) || button.target != title.Name()) continue;
            found.push_back(
                {page.Name(), button.number, ZevavMacroUtils::GetDestinationPGC(button.jump).entry_point});
        }
    }
    return found;
}

std::uint32_t FindButtonBackTo(const PGCEditor& menu_pgc, const PGCEditor& page) {
    return MenuButtons(menu_pgc).FirstLeadingTo(ChainNames(page));
}

// The order of the program chains does not matter. Rewriting a title's end changes that title's
// command, not a menu button's link, so the cached lists stay true throughout.
void SetArrivalButtons(const ZREditor& project) {
    ButtonsCache cache;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (pgc.IsMenuPGC()) {
            SetMenuButtonArrivals(project, pgc, cache);
        } else if (pgc.IsMoviePGC()) {
            const RemoteCommandEditor keys = pgc.GetRemoteCommands();
            SetTitleArrival(keys.GetRootCommandArray(), pgc, Way::Key, cache);
            SetTitleArrival(keys.GetChapterCommandArray(), pgc, Way::Key, cache);
            SetTitleArrival(pgc.GetPostCommandArray(), pgc, Way::End, cache);
        }
    }
}

}  // namespace Deduva
