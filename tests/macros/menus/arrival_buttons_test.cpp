#include "macros/menus/arrival_buttons.h"

#include "macros/menus/chapter_fixture.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/project/navigation/remote_command_editor.h"

namespace {

using namespace Deduva;

class ArrivalButtonsTest : public ChapterFixture {
protected:
    static std::uint32_t ButtonOf(const PGCEditor& page, Keyword keyword) {
        return MenuTemplate::GetItemCommands(MenuTemplate::MenuOf(page), keyword, 0)
            .Get(0)
            .GetComponents()
            .GetHL_BTNN();
    }
    static std::uint32_t ButtonOf(const CommandArray& commands) {
        return GetFirstJumpCommand(commands).GetComponents().GetHL_BTNN();
    }
};

// Pages of 6, 6 and 2 chapters: buttons 1 to 6, then previous, root and next where the page has them.
TEST_F(ArrivalButtonsTest, PageLinksLandOnTheSameLinkOrTheFirstChapterAndTitlesOnTheirOwnButtons) {
    const std::vector<PGCEditor> pages = AddChain(3);
    const std::vector<PGCEditor> first = FillPage(pages[0], 6);
    FillPage(pages[1], 6);
    FillPage(pages[2], 2);
    for (const PGCEditor& page : pages) page.GetPGCOverview().SetIsChaptersMenuPGC(true);
    ChainTitlePostCommands(pages[0], 1, false);

    SetArrivalButtons(root_);
    EXPECT_EQ(ButtonOf(pages[0], Keyword::Next), 9u);      // page 2's next
    EXPECT_EQ(ButtonOf(pages[1], Keyword::Next), 1u);      // page 3 has none
    EXPECT_EQ(ButtonOf(pages[2], Keyword::Previous), 7u);  // page 2's previous
    EXPECT_EQ(ButtonOf(pages[1], Keyword::Previous), 1u);  // page 1 has none
    // A title's keys land on its button; its end on the next title's, or on its own after the last.
    EXPECT_EQ(ButtonOf(first[2].GetRemoteCommands().GetRootCommandArray()), 3u);
    EXPECT_EQ(ButtonOf(first[2].GetPostCommandArray()), 4u);
    EXPECT_EQ(ButtonOf(first[5].GetPostCommandArray()), 6u);
}

// A jump that no rule speaks for keeps the button it names, unless the menu has no such button.
TEST_F(ArrivalButtonsTest, AnAuthorsButtonStaysWhereTheMenuHasIt) {
    const PGCEditor target = AddPage();
    FillPage(target, 6);
    const PGCEditor source = AddPage();
    const CommandArray commands =
        MenuTemplate::MenuOf(source).GetMenuItemArray().Append().GetHLILayer().GetHLICommandArray();
    SetJumpAnywhere(commands.Append(), {target.Name(), {}});
    ResetTemplateMap(source);
    for (const auto& [named, landed] : {std::pair{5u, 5u}, std::pair{30u, 1u}}) {
        GetFirstJumpCommand(commands).GetComponents().SetHL_BTNN(named);
        SetArrivalButtons(root_);
        EXPECT_EQ(ButtonOf(commands), landed) << named;
    }
}

}  // namespace
