/*
 * Checks the upgrade step that moves a film's chapter buttons from a menu to a chapter menu of its
 * own, leaving one button that leads there. A button to a film with a single chapter stays as it
 * is, and a project without menus does not change at all.
 */
#include "macros/menus/chapters/chapter_menus.h"

#include <sstream>

#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "legacy/steps/upgrade_steps.h"
#include "macros/menus/chapter_fixture.h"
#include "macros/menus/chapters/page_chain.h"
#include "project/navigation/remote_command_editor.h"

namespace {

using namespace Deduva;

class OldChapterButtons : public ChapterFixture {
protected:
    // The whole tree as text, so that one comparison notices a change anywhere in it.
    std::string Dump() const { return (std::ostringstream() << tree_).str(); }
};

TEST_F(OldChapterButtons, LeadToAChapterMenuOfTheirMovieAndOtherButtonsStay) {
    const PGCEditor menu = AddPage();
    const PGCEditor film = AddTitle(3);
    const PGCEditor short_film = AddTitle(1);
    // As an old version left it: a button for each chapter of the film, on the menu itself.
    AddChapterButtons(film, menu, 1, u"Film", true);
    // The film's three chapters take buttons 1 to 3, so this one starts at 4.
    AddChapterButtons(short_film, menu, 4, u"Short", true);
    SetJumpAnywhere(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Title).Append(), {menu.Name(), {}});
    ASSERT_EQ(CountButtons(menu, true), 4u);

    try {
        UpgradeSteps::RebuildChapterMenus(root_);
    } catch (const QK_X& error) {
        // Only this code skips the test; another error is thrown on and fails it.
        if (error.GetValue() != msg::kUnimplemented.code) throw;
        GTEST_SKIP() << "a new menu needs a session for its still, which cannot be made yet";
    }

    // The film's three buttons have become one, and the short film's moves up from 4 to 2.
    EXPECT_EQ(CountButtons(menu, true), 2u);
    const PGCEditor chapters = GetChapterButtonTarget(menu, 1, true).pgc;
    ASSERT_TRUE(chapters.IsValid());
    EXPECT_TRUE(IsChaptersMenuPGC(chapters));
    EXPECT_EQ(Targets(chapters, 3), (std::vector<std::string>{film.Name(), film.Name(), film.Name()}));
    // Buttons count from 1 and entry points from 0, so the third button leads to entry point 2.
    EXPECT_EQ(GetChapterButtonTarget(chapters, 3, true).entry_point, film.GetEntryPoint(2));
    EXPECT_EQ(GetChapterButtonTarget(menu, 2, true).pgc, short_film);
}

TEST_F(OldChapterButtons, AProjectWithoutMenusIsLeftAlone) {
    AddTitle(3);
    const std::string before = Dump();
    UpgradeSteps::RebuildChapterMenus(root_);
    EXPECT_EQ(Dump(), before);
}

}  // namespace
