/*
 * Builds small projects with chapter buttons on their menus, runs
 * UpgradeSteps::RebuildChapterMenus over the project root and checks where the buttons lead. The
 * fixture supplies the tree, the pages, the titles and the lookups of button targets. A movie with
 * several chapters gets a chapter menu of its own, while the other cases must come out as they
 * went in.
 */
#include "macros/menus/chapters/chapter_menus.h"

#include <sstream>

#include "core/tree/av_tree.h"
#include "macros/menus/chapter_fixture.h"
#include "macros/menus/chapters/page_chain.h"
#include "macros/pgc/move_pgc.h"
#include "model/project/navigation/remote_command_editor.h"
#include "upgrade/steps/upgrade_steps.h"

namespace {

using namespace Deduva;

class OldChapterButtons : public ChapterFixture {
protected:
    // The whole tree as text, so that comparing two dumps shows a change anywhere in the project.
    std::string Dump() const { return (std::ostringstream() << tree_).str(); }
};

TEST_F(OldChapterButtons, OfAMovieWithOneChapterOrOnAChaptersMenuStayAsTheyAre) {
    const PGCEditor menu = AddPage();
    const PGCEditor short_film = AddTitle(1);
    AddChapterButtons(short_film, menu, 1, u"Short", true);
    const PGCEditor chapters = AddPage();
    chapters.GetPGCOverview().SetIsChaptersMenuPGC(true);
    AddChapterButtons(AddTitle(3), chapters, 1, u"Film", true);
    SetJumpAnywhere(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Title).Append(), {menu.Name(), {}});
    SetJumpAnywhere(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Root).Append(), {chapters.Name(), {}});

    UpgradeSteps::RebuildChapterMenus(root_);
    EXPECT_EQ(Targets(menu, 1), (std::vector<std::string>{short_film.Name()}));
    // The film's three buttons already stand on a chapters menu, so they are not gathered into
    // another one.
    EXPECT_EQ(CountButtons(chapters, true), 3u);
    // Two menus and two titles; a chapter menu made by mistake would be a fifth.
    EXPECT_EQ(root_.GetPGCCount(), 4u);
}

TEST_F(OldChapterButtons, OfAMovieWithChaptersLeadToItsOwnChapterMenu) {
    const PGCEditor film = AddTitle(3);
    const PGCEditor short_film = AddTitle(1);
    const PGCEditor menu = AddPage();
    // Chapter menus are made in the menu domain of the title set of the menu that leads to them.
    for (const PGCEditor& pgc : {film, short_film, menu}) pgc.SetPlayerDomain(PlayerDomain::None);
    MovePGCToUniqueVTSTitle(root_, film);
    MovePGCToUniqueVTSTitle(root_, short_film);
    MovePGCToFirstVTSMenu(root_, menu);
    AddChapterButtons(film, menu, 1, u"Film", true);
    AddChapterButtons(short_film, menu, 4, u"Short", true);
    SetJumpAnywhere(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Title).Append(), {menu.Name(), {}});

    UpgradeSteps::RebuildChapterMenus(root_);
    const PGCEditor chapters = GetChapterButtonTarget(menu, 1, true).pgc;
    ASSERT_TRUE(chapters.IsValid());
    EXPECT_TRUE(IsChaptersMenuPGC(chapters));
    EXPECT_EQ(chapters.GetVTSRef(), menu.GetVTSRef());
    EXPECT_EQ(Targets(chapters, 4), (std::vector<std::string>{film.Name(), film.Name(), film.Name(), "-"}));
    // Buttons count from 1 and entry points from 0, so button 3 leads to entry point 2.
    EXPECT_EQ(GetChapterButtonTarget(chapters, 3, true).entry_point, film.GetEntryPoint(2));
    // One chapter menu, and the short film's button as it was.
    EXPECT_EQ(Targets(menu, 3), (std::vector<std::string>{chapters.Name(), short_film.Name(), "-"}));
    EXPECT_EQ(root_.GetPGCCount(), 4u);
}

TEST_F(OldChapterButtons, AProjectWithoutMenusIsLeftAlone) {
    AddTitle(3);
    const std::string before = Dump();
    UpgradeSteps::RebuildChapterMenus(root_);
    EXPECT_EQ(Dump(), before);
}

}  // namespace
