// Older versions put a movie's chapter buttons on the menu that leads to it. Now each movie with chapters
// has a chapter menu of its own, which such a button leads to.

#include "macros/menus/chapters/chapter_menus.h"

#include "macros/menus/chapters/chapter_pages.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/template_editing.h"
#include "model/menus/templates/template_map.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

bool IsMovieWithChapterMenus(const PGCEditor& pgc) {
    return pgc.IsValid() && pgc.IsMoviePGC() && !pgc.IsSlideshowPGC();
}

std::vector<std::string> NamesOf(const PGCArray& pgcs, bool (*wanted)(const PGCEditor&)) {
    std::vector<std::string> names;
    for (const PGCEditor& pgc : pgcs) {
        if (wanted(pgc)) names.push_back(pgc.Name());
    }
    return names;
}

using MenuTemplate::Keyword;

// Empties a button's slot, and closes the gap that it leaves.
void RemoveButton(const PGCEditor& menu, std::uint32_t number) {
    const ButtonPlace place = LocateButton(menu, number, true);
    const auto slot = static_cast<std::int32_t>(place.slot);
    MenuTemplate::DisableItem(place.page, Keyword::Folder, slot);
    MenuTemplate::DisableItem(place.page, Keyword::Chapter, slot);
    BuildChapterMenus(menu, true);
}

// A button that led to a movie now leads to the movie's chapter menu. Making the chapter menu puts its button
// in front of the movie's, which would then be met again and given a second chapter menu; it is removed, so
// that the buttons after it keep their numbers.
void RelinkChapterButtons(const PGCEditor& menu) {
    const std::uint32_t buttons = CountSlotButtons(MenuTemplate::MenuOf(menu));
    for (std::uint32_t number = 1; number <= buttons; ++number) {
        const PGCEditor movie = GetChapterButtonTarget(menu, number, true).pgc;
        if (!IsMovieWithChapterMenus(movie) || movie.GetPTTCount() <= 1) continue;
        MakeChapterMenuForButton(menu, number, movie);
        RemoveButton(menu, number + 1);
    }
}

}  // namespace

void RebuildChapterMenus(const ZREditor& project) {
    const PGCArray pgcs = project.GetPGCArray();
    if (pgcs.MenuCount() == 0) return;

    // Each step may add and remove program chains, so they are found again by name.
    for (const std::string& name :
         NamesOf(pgcs, [](const PGCEditor& pgc) { return IsMovieWithChapterMenus(pgc); })) {
        if (const PGCEditor movie = project.GetPGC(name); movie.IsValid()) RemoveChapterButtons(movie);
    }
    for (const std::string& name : NamesOf(pgcs, [](const PGCEditor& pgc) { return pgc.IsMenuPGC(); })) {
        const PGCEditor menu = project.GetPGC(name);
        if (!menu.IsValid()) continue;
        if (!IsChaptersMenuPGC(menu)) RelinkChapterButtons(menu);
        ResetTemplateMap(menu);
    }
}

}  // namespace Deduva::UpgradeSteps
