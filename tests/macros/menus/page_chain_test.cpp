/*
 * Runs the functions that treat linked menu pages as one long row of numbered buttons: finding a
 * button's page and slot, inserting, linking to titles or menus, and setting what plays after a
 * title. The tests build pages with the fixture, change them through these functions and read the
 * result back from the commands and template items. Several tests link pages or menus in a circle,
 * where a walk must still end. After item labels are set by hand, ResetTemplateMap has to run
 * before items are looked up by keyword.
 */
#include "core/errors/menu_messages.h"
#include "macros/menus/chapter_fixture.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "support/errors.h"

namespace {

using namespace Deduva;
using testing::ElementsAre;

class PageChainTest : public ChapterFixture {};

TEST_F(PageChainTest, NumbersCountOverThePagesOfTheChain) {
    const std::vector<PGCEditor> pages = AddChain(3);
    // With false, numbers run from the first page of the chain, whichever page is passed. These
    // pages have six chapter slots, so 14 is 6 + 6 + 2: slot 2 of the third page.
    const ButtonPlace place = LocateButton(pages[1], 14, false);
    EXPECT_EQ(place.page, pages[2]);
    EXPECT_EQ(place.slot, 2u);
    EXPECT_EQ(GetFirstPage(pages[2]), pages[0]);
    EXPECT_EQ(GetLastPage(pages[0]), pages[2]);
    // With true, number 3 is found on the page passed; counted from the front of the chain it
    // would be on pages[0].
    EXPECT_EQ(LocateButton(pages[1], 3, true).page, pages[1]);

    // A template without chapter slots keeps the number where it is.
    const PGCEditor bare = AddPage(0);
    EXPECT_EQ(LocateButton(bare, 14, true).page, bare);
    EXPECT_EQ(LocateButton(bare, 14, true).slot, 14u);
    EXPECT_EQ(CountButtons(bare, true), 0u);
}

TEST_F(PageChainTest, WalksEndOnPagesLinkedInARing) {
    const std::vector<PGCEditor> pages = AddChain(3);
    // The ring has no real first or last page, so below those two lookups need only end on some
    // valid page, while the page and button counts must take in each page once.
    Link(pages[2], pages[0]);
    FillPage(pages[0], 2);
    FillPage(pages[2], 1);
    EXPECT_EQ(CollectPages(pages[0]).size(), 3u);
    EXPECT_TRUE(GetFirstPage(pages[1]).IsValid());
    EXPECT_TRUE(GetLastPage(pages[1]).IsValid());
    EXPECT_EQ(CountButtons(pages[0], true), 3u);
    BuildChapterMenus(pages[0], false);
    EXPECT_EQ(CountButtons(pages[0], true), 3u);
    // Nothing is checked afterwards: the test passes this step when the call returns instead of
    // circling for ever.
    SetClusterNavigation(MenuCluster::eClusterNavigationType::PlayAll, pages[0], true);
}

TEST_F(PageChainTest, ATemplateWithoutANextButtonGetsNoPage) {
    const PGCEditor page = AddPage();
    // The last item of the template is the one that leads to the next page. Without its label the
    // template offers no way to reach a further page.
    MenuTemplate::MenuOf(page)
        .GetMenuItemArray()
        .Get(MenuTemplate::MenuOf(page).GetMenuItemCount() - 1)
        .SetLabel("");
    ResetTemplateMap(page);
    // The count is taken first to show that the refusal comes before a program chain is added, so
    // no orphan is left behind.
    const std::uint32_t pgcs = root_.GetPGCCount();
    EXPECT_QK_X(GetOrAddNextPage(page), msg::kMenuEditorNotValid);
    EXPECT_EQ(root_.GetPGCCount(), pgcs);
}

TEST_F(PageChainTest, InsertingKeepsEveryButtonOfPartFilledPagesInOrder) {
    const std::vector<PGCEditor> pages = AddChain(2);
    const std::vector<std::string> first = Names(FillPage(pages[0], 4));
    const std::vector<std::string> second = Names(FillPage(pages[1], 4));
    EXPECT_EQ(CountButtons(pages[0], false), 8u);
    // The last number exceeds the count because empty slots are numbered too: slots 5 and 6 of the
    // first page are free, and the fourth button of the second page is 6 + 4 = 10.
    EXPECT_EQ(GetLastButtonNumber(pages[0], false), 10u);

    InsertButtonSlot(pages[0], 1, false);
    // Targets reports an empty slot as "-". Twelve slots cover both pages; the gaps may move, so
    // they are dropped and the order of the names alone is compared.
    std::vector<std::string> kept;
    for (const std::string& name : Targets(pages[0], 12))
        if (name != "-") kept.push_back(name);
    std::vector<std::string> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(Targets(pages[0], 1), std::vector<std::string>{"-"});
}

TEST_F(PageChainTest, MenuTargetsUseTheFolderSlotWhereThereIsOne) {
    const PGCEditor page = AddPage();
    const PGCEditor other = AddPage();
    SetButtonLink(other, {}, page, 2, true);
    EXPECT_TRUE(MenuTemplate::IsItemEnabled(page, Keyword::Chapter, 2));
    const CommandArray commands =
        MenuTemplate::GetItemCommands(MenuTemplate::MenuOf(page), Keyword::Chapter, 2);
    EXPECT_EQ(commands.Get(0).GetComponents().GetHL_BTNN(), 1u);
    EXPECT_EQ(GetChapterButtonTarget(page, 2, true).pgc, other);
    EXPECT_EQ(GetButtonLinkNames(page, 2, true).pgc, other.Name());

    // Empty editors as targets clear the button, so it no longer counts.
    SetButtonLink({}, {}, page, 2, true);
    EXPECT_FALSE(GetChapterButtonTarget(page, 2, true).pgc.IsValid());
    EXPECT_EQ(CountButtons(page, true), 0u);
}

// A folder picture shows on the button of a menu target, which keeps its text and shape; a folder group with
// a text of its own is the whole button in their place.
TEST_F(PageChainTest, AFolderPictureShowsOnTheButtonAndMovesWithIt) {
    const PGCEditor page = AddPage();
    const PGCEditor other = AddPage();
    const MenuCore::MenuEditor menu = MenuTemplate::MenuOf(page);
    // Folders 1 and 2 are pictures that lie on the chapter button; the "t" in the third label
    // makes that group a button with its own text. All start disabled, so an enabled one below was
    // switched on by a link.
    for (const char* label : {"folder 1 j", "folder 2 j", "folder 3 jt"})
        AddTemplateItem(menu.GetMenuItemArray(), label, Pixels(45, 80, 60, 40)).SetDisabled(true);
    ResetTemplateMap(page);

    SetButtonLink(other, {}, page, 1, true);
    EXPECT_TRUE(MenuTemplate::IsItemEnabled(menu, Keyword::Chapter, 1));
    EXPECT_TRUE(IsFolderPicture(menu, 1));
    EXPECT_EQ(GetButtonGroup(menu, 1), Keyword::Chapter);
    EXPECT_EQ(GetChapterButtonTarget(page, 1, true).pgc, other);
    EXPECT_EQ(menu.CollectButtons().Size(), 2u) << "the button and ROOT";

    // The button moves from slot 1 to slot 2 together with its picture and target, and slot 1 is
    // left with no group at all.
    InsertButtonSlot(page, 1, true);
    EXPECT_EQ(GetButtonGroup(menu, 1), Keyword::None);
    EXPECT_TRUE(IsFolderPicture(menu, 2));
    EXPECT_EQ(GetChapterButtonTarget(page, 2, true).pgc, other);
    EXPECT_EQ(CountButtons(page, true), 1u);

    // Here the folder group takes the place of the chapter item, which therefore stays disabled,
    // and the button still counts once.
    SetButtonLink(other, {}, page, 3, true);
    EXPECT_FALSE(MenuTemplate::IsItemEnabled(menu, Keyword::Chapter, 3));
    EXPECT_EQ(GetButtonGroup(menu, 3), Keyword::Folder);
    EXPECT_EQ(GetChapterButtonTarget(page, 3, true).pgc, other);
    EXPECT_EQ(CountButtons(page, true), 2u);

    // Clearing the link must switch off the picture as well, or a folder would show on an empty
    // slot. The button in slot 3 is untouched, hence the count of 1.
    SetButtonLink({}, {}, page, 2, true);
    EXPECT_FALSE(MenuTemplate::IsItemEnabled(menu, Keyword::Folder, 2));
    EXPECT_EQ(CountButtons(page, true), 1u);
}

TEST_F(PageChainTest, TitlesPlayOnInButtonOrderOnlyWhenThePagePlaysAll) {
    const PGCEditor page = AddPage();
    const std::vector<PGCEditor> titles = FillPage(page, 3);
    const auto post_jump = [](const PGCEditor& title) {
        return GetFirstJumpDestination(title.GetPostCommandArray()).pgc;
    };

    // The flag is set directly on the page, not through SetClusterNavigation, so the links found
    // below are the work of ChainTitlePostCommands alone.
    page.GetPGCOverview().SetClusterNavigation(MenuCluster::eClusterNavigationType::PlayAll);
    ChainTitlePostCommands(page, 1, true);
    EXPECT_EQ(post_jump(titles[0]), titles[1].Name());
    EXPECT_EQ(post_jump(titles[1]), titles[2].Name());
    // The last title has no successor and returns to the page. The root command leads to the page
    // for the first title too, so a viewer can leave the row early.
    EXPECT_EQ(post_jump(titles[2]), page.Name());
    EXPECT_EQ(GetFirstJumpDestination(titles[0].GetRemoteCommands().GetRootCommandArray()).pgc, page.Name());

    // Changing the mode rewrites the post commands that were chained before, not just the flag.
    SetClusterNavigation(MenuCluster::eClusterNavigationType::ReturnToMenu, page, false);
    for (const PGCEditor& title : titles) EXPECT_EQ(post_jump(title), page.Name());

    // Without a menu to return to, the post, root and chapter commands are emptied instead of
    // being left with stale jumps.
    SetReturnLinks({}, {}, titles[0]);
    EXPECT_TRUE(titles[0].GetPostCommandArray().Empty());
    EXPECT_TRUE(titles[0].GetRemoteCommands().GetRootCommandArray().Empty());
    EXPECT_TRUE(titles[0].GetRemoteCommands().GetChapterCommandArray().Empty());
}

TEST_F(PageChainTest, PlayingAllChainsTheTitlesOfTheMenusThatTheButtonsLeadTo) {
    const PGCEditor top = AddPage();
    const std::vector<PGCEditor> nested = AddChain(2);
    SetButtonLink(nested[0], {}, top, 1, true);
    const std::vector<PGCEditor> titles = FillPage(nested[0], 3);
    const auto post_jump = [](const PGCEditor& title) {
        return GetFirstJumpDestination(title.GetPostCommandArray()).pgc;
    };

    // Only the top menu is passed; the titles hang on the nested menu behind its button 1. The
    // last of them returns to the menu that holds it, not to the top one.
    SetClusterNavigation(MenuCluster::eClusterNavigationType::PlayAll, top, true);
    EXPECT_EQ(post_jump(titles[0]), titles[1].Name());
    EXPECT_EQ(post_jump(titles[1]), titles[2].Name());
    EXPECT_EQ(post_jump(titles[2]), nested[0].Name());
}

TEST_F(PageChainTest, TwoMenusThatLeadToEachOtherAreVisitedOnce) {
    const PGCEditor a = AddPage();
    const PGCEditor b = AddPage();
    Link(a, AddPage());
    Link(b, AddPage());
    // The two links form a circle of menus, apart from the page links, so the walk has to remember
    // the menus it has been to.
    SetButtonLink(b, {}, a, 1, true);
    SetButtonLink(a, {}, b, 1, true);
    SetClusterNavigation(MenuCluster::eClusterNavigationType::PlayAll, a, true);
    EXPECT_EQ(b.GetPGCOverview().GetClusterNavigation(), MenuCluster::eClusterNavigationType::PlayAll);
    // The second page of the other menu is reached by its page link, not by a button, and must get
    // the setting as well.
    EXPECT_EQ(GetNextPage(b).GetPGCOverview().GetClusterNavigation(),
              MenuCluster::eClusterNavigationType::PlayAll);
}

TEST_F(PageChainTest, IndexButtonsLeadToEveryOtherPage) {
    std::vector<PGCEditor> pages = AddChain(3);
    for (const PGCEditor& page : pages) {
        const MenuCore::MenuEditor menu = MenuTemplate::MenuOf(page);
        // Each page gets items for four indexes although the chain has three pages, so number 4
        // must end up disabled everywhere.
        for (int s = 1; s <= 4; ++s) {
            for (const char* kind : {"index ", "indexself "}) {
                const MenuCore::MenuItemEditor item = menu.GetMenuItemArray().Append();
                item.SetLabel(kind + std::to_string(s) + " j");
                item.GetHLILayer().GetHLICommandArray();
            }
        }
        ResetTemplateMap(page);
    }
    UpdateIndexButtons(pages[1]);
    const PGCEditor& second = pages[1];
    // A page shows its own number with the IndexSelf item and the other pages' numbers with Index,
    // so exactly one of the two is on for number 2 here.
    EXPECT_FALSE(MenuTemplate::IsItemEnabled(second, Keyword::Index, 2));
    EXPECT_TRUE(MenuTemplate::IsItemEnabled(second, Keyword::IndexSelf, 2));
    EXPECT_TRUE(MenuTemplate::IsItemEnabled(second, Keyword::Index, 3));
    EXPECT_EQ(
        MenuTemplate::GetItemLinkTarget(second.GetParent(), MenuTemplate::MenuOf(second), Keyword::Index, 3)
            .pgc,
        pages[2]);
    for (const PGCEditor& page : pages) {
        EXPECT_FALSE(MenuTemplate::IsItemEnabled(page, Keyword::Index, 4));
        EXPECT_FALSE(MenuTemplate::IsItemEnabled(page, Keyword::IndexSelf, 4));
    }

    // Two pages need no index.
    MenuTemplate::DisableItem(pages[1], Keyword::Next, 0);
    UpdateIndexButtons(pages[0]);
    EXPECT_EQ(MenuTemplate::CountEnabledItems(pages[0], Keyword::Index), 0u);
    EXPECT_EQ(MenuTemplate::CountEnabledItems(pages[1], Keyword::IndexSelf), 0u);
}

}  // namespace
