/*
 * Spreads chapter buttons over a chain of linked pages and checks that gaps close, that the order
 * survives and that the chain ends where the buttons do. The tests fill pages with titles,
 * remember their names in button order, rebuild the chain and compare the targets. A fixed layout
 * fills pages by their number of slots, while the automatic one also moves the buttons within the
 * free area. The rectangle and partition functions behind that are tested on plain numbers as
 * well.
 */
#include <array>
#include <cmath>

#include "macros/menus/chapter_fixture.h"

namespace {

using namespace Deduva;
using testing::ElementsAre;

class ChapterPagesTest : public ChapterFixture {
protected:
    // Pages that hold 6, 3 and 5 buttons, and the titles in button order.
    std::vector<std::string> FillSixThreeFive(const std::vector<PGCEditor>& pages) const {
        std::vector<std::string> order;
        // At most three pages may be passed, one for each count in the array.
        for (std::size_t i = 0; i < pages.size(); ++i)
            for (const std::string& name : Names(FillPage(pages[i], std::array{6u, 3u, 5u}[i])))
                order.push_back(name);
        return order;
    }

    static std::uint32_t OnPage(const PGCEditor& page) {
        return MenuTemplate::CountEnabledItems(page, Keyword::Chapter);
    }

    /// The centre of slot's link item in the 640 x 480 layout frame.
    static PiFPoint Centre(const PGCEditor& page, std::uint32_t slot) {
        // The anchor comes as fractions of the frame: 0.5 across becomes 320.
        const PiFPoint anchor =
            MenuTemplate::GetItemAnchor(MenuTemplate::MenuOf(page), Keyword::Chapter, slot);
        return {anchor.x * 640, anchor.y * 480};
    }
};

// The margin allows for expected values written with three decimals, such as 149.333 for 149.3333.
MATCHER_P2(IsAt, x, y, "") { return std::abs(arg.x - x) < 5e-3 && std::abs(arg.y - y) < 5e-3; }

TEST_F(ChapterPagesTest, GapsCloseInTheOrderOfTheButtons) {
    const PGCEditor page = AddPage();
    const PGCEditor second = AddTitle();
    const PGCEditor fifth = AddTitle();
    // The links name no entry point, and slots 1, 3, 4 and 6 stay empty.
    SetButtonLink(second, {}, page, 2, true);
    SetButtonLink(fifth, {}, page, 5, true);
    BuildChapterMenus(page, true);
    EXPECT_EQ(Targets(page, 6), (std::vector<std::string>{second.Name(), fifth.Name(), "-", "-", "-", "-"}));
    EXPECT_EQ(OnPage(page), 2u);
}

TEST_F(ChapterPagesTest, ASlotWithBothGroupsEnabledIsOneButton) {
    const PGCEditor page = AddPage();
    const MenuCore::MenuItemEditor folder =
        AddTemplateItem(MenuTemplate::MenuOf(page).GetMenuItemArray(), "folder 1 j", Pixels(45, 80, 135, 90));
    // The folder item joined the page after the others, so the template map is reset before any
    // slot is looked up.
    ResetTemplateMap(page);
    FillPage(page, 2);
    // Slot 1 now has a chapter item and a folder item enabled; counting items instead of slots
    // would give 3.
    folder.SetDisabled(false);
    EXPECT_EQ(GetLastButtonNumber(page, true), 2u);
    BuildChapterMenus(page, true);
    EXPECT_EQ(MenuTemplate::CountEnabledItems(page, Keyword::Chapter), 2u);
    EXPECT_TRUE(MenuTemplate::IsItemEnabled(page, Keyword::Folder, 1));
}

TEST_F(ChapterPagesTest, FixedLayoutFillsEachPageUpToItsSlots) {
    const std::vector<PGCEditor> pages = AddChain(3);
    for (const PGCEditor& page : pages)
        MenuTemplate::MenuOf(page).SetTemplateLayout(MenuCore::eTemplateLayout::Fixed);
    const std::vector<std::string> order = FillSixThreeFive(pages);
    const PiFPoint untouched = Centre(pages[2], 1);

    // The call starts at the middle page, yet the whole chain is laid out: 6 + 3 + 5 = 14 buttons
    // become 6, 6 and 2.
    BuildChapterMenus(pages[1], false);
    EXPECT_THAT((std::vector{OnPage(pages[0]), OnPage(pages[1]), OnPage(pages[2])}), ElementsAre(6u, 6u, 2u));
    // Button numbers run on across the pages, so number 7 is the first button of the second page.
    EXPECT_EQ(Targets(pages[0], 14), order);
    // A fixed layout moves buttons between pages but leaves the slots where they are.
    EXPECT_EQ(Centre(pages[2], 1), untouched);
    EXPECT_FALSE(MenuTemplate::IsItemEnabled(pages[2], Keyword::Next, 0));
    // A page whose buttons changed no longer counts as compiled.
    EXPECT_FALSE(MenuTemplate::MenuOf(pages[1]).GetIsCompiled());
}

TEST_F(ChapterPagesTest, AutomaticLayoutCentresEachPagesButtonsInItsFreeArea) {
    const std::vector<PGCEditor> pages = AddChain(3);
    const std::vector<std::string> order = FillSixThreeFive(pages);

    // The page buttons lie below the title-safe area and take none of it.
    EXPECT_EQ(GetFreeArea(MenuTemplate::MenuOf(pages[0])), (PiDRect{{64, 48}, {512, 384}}));
    BuildChapterMenus(pages[0], true);
    EXPECT_THAT((std::vector{OnPage(pages[0]), OnPage(pages[1]), OnPage(pages[2])}), ElementsAre(6u, 6u, 2u));
    EXPECT_EQ(Targets(pages[0], 14), order);
    // Six buttons form three columns and two rows in the area of 512 x 384 at (64, 48). A cell is
    // 170.667 wide and 192 high, so the first centre is 64 + 85.333 = 149.333 across and 48 + 96 =
    // 144 down.
    for (const PGCEditor& page : {pages[0], pages[1]}) {
        EXPECT_THAT((std::vector{Centre(page, 1), Centre(page, 2), Centre(page, 3), Centre(page, 4),
                                 Centre(page, 5), Centre(page, 6)}),
                    ElementsAre(IsAt(149.333, 144), IsAt(320, 144), IsAt(490.667, 144), IsAt(149.333, 336),
                                IsAt(320, 336), IsAt(490.667, 336)));
    }
    // Two buttons share one row with cells 256 wide: 64 + 128 = 192, then 448, halfway down at
    // 240.
    EXPECT_THAT((std::vector{Centre(pages[2], 1), Centre(pages[2], 2)}),
                ElementsAre(IsAt(192, 240), IsAt(448, 240)));
    // The link item's left edge, in pixels of the 720-wide page.
    EXPECT_NEAR(MenuTemplate::GetItemBounds(MenuTemplate::MenuOf(pages[0]), Keyword::Chapter, 1).x * 720,
                100.5, 1e-6);
}

TEST_F(ChapterPagesTest, TheChainEndsAfterTheLastPageThatHoldsAButton) {
    const std::vector<PGCEditor> pages = AddChain(3);
    FillPage(pages[0], 4);
    BuildChapterMenus(pages[0], true);
    EXPECT_FALSE(MenuTemplate::IsItemEnabled(pages[0], Keyword::Next, 0));
    EXPECT_EQ(CollectPages(pages[0]).size(), 1u);
    // The empty pages are unlinked but not deleted: three pages and four titles remain.
    EXPECT_EQ(root_.GetPGCCount(), 3u + 4u);
}

TEST_F(ChapterPagesTest, FreeRectanglesAvoidObstaclesAndPreferTheEarlierSide) {
    const PiDRect region{{0, 0}, {100, 100}};
    // Touching the region's left edge intersects it; touching its right edge does not.
    EXPECT_TRUE(RectsIntersect({{-10, 0}, {10, 10}}, region));
    EXPECT_FALSE(RectsIntersect({{100, 0}, {10, 10}}, region));

    // The bar leaves two strips of 40 x 100, and with equal areas the left one wins.
    const PiDRect middle[] = {{{40, 0}, {20, 100}}};
    EXPECT_EQ(FindLargestFreeRect(region, middle), (PiDRect{{0, 0}, {40, 100}}));
    const PiDRect top_band[] = {{{0, 0}, {100, 30}}};
    EXPECT_EQ(FindLargestFreeRect(region, top_band), (PiDRect{{0, 30}, {100, 70}}));
    EXPECT_EQ(FindLargestFreeRect(region, {}), region);
}

TEST_F(ChapterPagesTest, APageTakesAtLeastOneButtonEvenWhenNoneFits) {
    const PiDRect areas[] = {{{0, 0}, {50, 50}}};
    const PiDRect envelopes[] = {
        {{-60, -60}, {120, 120}}, {{-60, -60}, {120, 120}}, {{-60, -60}, {120, 120}}};
    // No envelope of 120 x 120 fits an area of 50 x 50, but a page takes one button all the same,
    // or the division would never get on. The single area serves all three pages.
    EXPECT_THAT(PartitionButtons(areas, envelopes, 6), ElementsAre(1u, 1u, 1u));
    EXPECT_TRUE(PartitionButtons({}, envelopes, 6).empty());
    EXPECT_EQ(CountButtonsThatFit(areas[0], {}), 0u);
}

TEST_F(ChapterPagesTest, ATemplateWithoutChapterSlotsIsLeftAlone) {
    const PGCEditor page = AddPage(0);
    MenuTemplate::MenuOf(page).SetTemplateLayout(MenuCore::eTemplateLayout::Fixed);
    // Without the early way out, this lone page would lose its enabled "next" item, as the last
    // page of a chain does.
    MenuTemplate::EnableItems(page, Keyword::Next, 0);
    BuildChapterMenus(page, true);
    EXPECT_TRUE(MenuTemplate::IsItemEnabled(page, Keyword::Next, 0));
}

}  // namespace
