/*
 * Checks the play sequence that the formatter builds for menus linked to each other and to the
 * slides of a slideshow. MakeProject() sets up the menus, the slideshow and its buttons, then adds
 * by hand the segment items that the sequence refers to, and finally calls BuildPlaySequence().
 * The tests read the resulting lists from the project and compare their links through OffsetOf().
 * The same project with the slideshow flag off shows which parts of the sequence depend on that
 * flag.
 */
#include <gmock/gmock.h>

#include "macros/menus/menu_buttons.h"
#include "macros/navigation/first_play.h"
#include "model/menus/menu_fixture.h"
#include "model/project/svcd/svcd_editor.h"
#include "schema/deduva/slideshow.h"
#include "vcd/model/csvcd_formatter.h"

namespace {

/// A start menu and two menu pages chained by their next and previous links, all three with buttons to the
/// three slides of a slideshow. Each menu and each slide is a segment item of one segment.
class LinkedMenusTest : public MenuFixture {
protected:
    // The flag changes nothing but the mark on the title: its entry points, the buttons and the
    // segment items are the same either way.
    void MakeProject(bool with_slideshow) {
        root_.SetProjectType(eProjectType::VCD);
        for (int m = 0; m < 3; ++m) {
            const PGCEditor menu = root_.AddNewPGC();
            menu.SetPlayerDomain(PlayerDomain::TitleSetMenu);
            menu.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(entry_.Name());
            menus_.push_back(menu);
        }
        // Only the second and third menu are chained; the start menu is outside the chain and is
        // reached through the first play jump.
        menus_[1].SetNextPGCRef(menus_[2].Name());
        menus_[2].SetPreviousPGCRef(menus_[1].Name());
        const PGCEditor first_play = root_.AddNewPGC();
        first_play.SetPlayerDomain(PlayerDomain::FirstPlay);
        SetFirstPlayJump(root_, menus_[0]);

        slideshow_ = root_.AddNewPGC();
        slideshow_.SetPlayerDomain(PlayerDomain::Title);
        slideshow_.GetSlideshow().SetIsSlideshow(with_slideshow);
        while (slideshow_.GetEPCount() != 0) slideshow_.GetEntryPointArray().Delete(0);
        for (const double time : {0.0, 5.0, 10.0}) slideshow_.InsertEntryPointByTime(time);
        // One set of buttons serves all three menus, since each of their streams refers to the
        // same entry.
        for (std::uint32_t k = 0; k < 3; ++k) {
            const Item button = AddButton(items_, "", k + 1);
            Deduva::LinkMenuItemToEntryPoint(button, slideshow_, slideshow_.GetEntryPoint(k));
        }

        // Made once the chains are complete, and before the items, because it supplies the
        // slideshow's chain index below.
        formatter_.emplace(root_);
        const SVCDEditor svcd = root_.GetSVCD();
        // Adds a segment item for one stream of a chain. The position in the disc's track list
        // decides its play item number, counted from 1000.
        const auto add_item = [&](std::uint32_t pgc, std::uint32_t stream) {
            const SVCDTrackEditor item = svcd.AddTrack();
            item.SetIsSPItem(true);
            item.SetPGCRefNo(pgc);
            item.SetStreamNo(stream);
            item.SetNoOfSectors(100);
            item.SetPlayTime(5.0);
            return item;
        };
        // The menus come first and so become items 1000 to 1002; the slides after them are 1003 to
        // 1005.
        for (std::uint32_t m = 0; m < 3; ++m) add_item(m, 0);
        // Asked for rather than counted, because the first play chain was added between the menus
        // and the slideshow.
        const std::uint32_t show = formatter_->GetPGCIndex(slideshow_);
        // Only the first slide carries the slideshow mark.
        for (std::uint32_t k = 0; k < 3; ++k) add_item(show, k).SetIsSlideShow(k == 0);
        svcd.SetNumOfSPItems(6);
        // Last, because the lists are made from the items and the links set up above.
        formatter_->BuildPlaySequence();
    }

    // Links hold offsets, not identifiers, so the expectations name a list by its number and look
    // its offset up here.
    std::uint32_t OffsetOf(std::uint32_t list_id) const {
        return root_.GetSVCD().GetListID(list_id).GetListIDOffset();
    }

    std::vector<PGCEditor> menus_;
    PGCEditor slideshow_;
    std::optional<CSVCDFormatter> formatter_;
};

TEST_F(LinkedMenusTest, TheStartMenuSelectsTheSlideshowThePagesAndEachSlide) {
    MakeProject(true);
    const SVCDEditor svcd = root_.GetSVCD();
    // Lists: the start menu, the two pages, the three slides, then the whole slideshow.
    ASSERT_EQ(svcd.GetSelectListCount(), 3u);
    ASSERT_EQ(svcd.GetPlayListCount(), 4u);
    // Three selection lists and four play lists are numbered in one series from 1 to 7.
    EXPECT_EQ(svcd.GetMaxListID(), 7u);

    const SVCDSelectListEditor start = svcd.GetSelectList(0);
    const SVCDSelectListEditor page1 = svcd.GetSelectList(1);
    const SVCDSelectListEditor page2 = svcd.GetSelectList(2);
    std::vector<std::uint32_t> selections;
    for (std::uint32_t s = 0; s < start.GetSOFCount(); ++s) {
        selections.push_back(start.GetSOFArray().Get(s).GetSelectionOffset());
    }
    // Five selections for a menu with three buttons: the whole slideshow, list 7, and the first
    // page, list 2, are put before the slides, lists 4 to 6.
    EXPECT_THAT(selections,
                testing::ElementsAre(OffsetOf(7), OffsetOf(2), OffsetOf(4), OffsetOf(5), OffsetOf(6)));

    // Each menu plays its own item, whatever the chain.
    EXPECT_EQ(start.GetPlayItemNo(), 1000u);
    EXPECT_EQ(page1.GetPlayItemNo(), 1001u);
    EXPECT_EQ(page2.GetPlayItemNo(), 1002u);
    EXPECT_EQ(page1.GetRetListOffset(), OffsetOf(1));
    // The next link of the first page leads to the second page, list 3, and the previous link of
    // that one leads back to list 2.
    EXPECT_EQ(page1.GetNextListOffset(), OffsetOf(3));
    EXPECT_EQ(page2.GetPrevListOffset(), OffsetOf(2));
    // The pages select as their buttons lead: the slides.
    ASSERT_EQ(page1.GetSOFCount(), 3u);
    // The third button selects the third slide, list 6, with nothing put in front as on the start
    // menu.
    EXPECT_EQ(page1.GetSOFArray().Get(2).GetSelectionOffset(), OffsetOf(6));
    for (const SVCDSelectListEditor& list : {start, page1, page2}) {
        EXPECT_EQ(list.GetWaitTimeForTimeout(), 255u);
        EXPECT_TRUE(list.GetJumpTimeing());
    }

    // A slide on its own waits 255, not the five seconds it has within the whole show. The first
    // slide returns to the first page, while the second returns to the start menu.
    const SVCDPlayListEditor first_slide = svcd.GetPlayList(0);
    EXPECT_EQ(first_slide.GetPlayItemWaitTime(), 255u);
    EXPECT_EQ(first_slide.GetRetListOffset(), OffsetOf(2));
    EXPECT_EQ(svcd.GetPlayList(1).GetRetListOffset(), OffsetOf(1));

    const SVCDPlayListEditor whole = svcd.GetPlayList(3);
    // Agrees with the play time of 5.0 given to each item.
    EXPECT_EQ(whole.GetPlayItemWaitTime(), 5u);
    EXPECT_EQ(whole.GetRetListOffset(), OffsetOf(1));
    // After the last slide the show goes on to the start menu, the same place that its return link
    // names.
    EXPECT_EQ(whole.GetNextListOffset(), OffsetOf(1));
    ASSERT_EQ(whole.GetNoOfItems(), 3u);
    // The third slide: three menus and two slides come before it, so 1000 + 5.
    EXPECT_EQ(whole.GetPIN(2).GetPlayItemNo(), 1005u);
}

TEST_F(LinkedMenusTest, WithoutASlideshowTheMenusGetTheOrdinarySequence) {
    MakeProject(false);
    const SVCDEditor svcd = root_.GetSVCD();
    ASSERT_EQ(svcd.GetSelectListCount(), 3u);
    // One selection for each button, without the two extra ones that the start menu has with a
    // slideshow.
    for (std::uint32_t m = 0; m < 3; ++m) EXPECT_EQ(svcd.GetSelectList(m).GetSOFCount(), 3u) << m;
}

}  // namespace
