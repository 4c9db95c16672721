/*
 * Builds small projects of menus and titles and compares the play sequence that CSVCDFormatter
 * makes of them with exact counts, offsets and file bytes. The project comes first, then the
 * formatter, whose construction empties the disc's track list, then track descriptions written by
 * hand, and last BuildPlaySequence. Results are read back through the SVCDEditor of the same
 * root_, or as the bytes that the PSD writers put out.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "core/util/tickler.h"
#include "macros/menus/menu_buttons.h"
#include "model/menus/menu_fixture.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/svcd/svcd_editor.h"
#include "support/bytes.h"
#include "support/vcd/info_files.h"
#include "vcd/disc/video_cd_layout.h"
#include "vcd/info/psd_writer.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

using test::Bytes;
using test::FromHex;

constexpr std::uint32_t kNone = CSVCDFormatter::kNoPGC;

/// A menu of three buttons, which play title A from its start, A from its second entry point, and title B;
/// A goes on to B. The tracks are described as a planning pass leaves them.
class PlaySequenceTest : public MenuFixture {
protected:
    // The order of creation fixes the chain numbers that DescribeTracks relies on: the menu is 0,
    // A is 1 and B is 2.
    void MakeProject(eProjectType type) {
        root_.SetProjectType(type);
        menu_pgc_ = root_.AddNewPGC();
        menu_pgc_.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        menu_pgc_.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(entry_.Name());
        a_ = AddTitle({0.0, 10.0});
        b_ = AddTitle({0.0});
        SetJumpAnywhere(a_.GetPostCommandArray().Append(), {b_.Name(), {}});
        const std::pair<PGCEditor, std::uint32_t> targets[] = {{a_, 0}, {a_, 1}, {b_, 0}};
        std::int32_t y = 120;
        for (const auto& [pgc, entry] : targets) {
            const Item button = AddButton(items_, "", static_cast<std::uint32_t>(y / 120));
            button.SetBounds({90, y, 270, y + 60});
            Deduva::LinkMenuItemToEntryPoint(button, pgc, pgc.GetEntryPoint(entry));
            y += 120;
        }
    }

    // Entry points that the new chain has already are deleted first, so an entry's index is its
    // place in `entries`.
    PGCEditor AddTitle(std::initializer_list<double> entries) const {
        const PGCEditor pgc = root_.AddNewPGC();
        pgc.SetPlayerDomain(PlayerDomain::Title);
        while (pgc.GetEPCount() != 0) pgc.GetEntryPointArray().Delete(0);
        for (const double time : entries) pgc.InsertEntryPointByTime(time);
        return pgc;
    }

    /// What the segment-item and planning passes leave: the menu's still item, then a track per title.
    void DescribeTracks(std::uint32_t titles = 2) const {
        // Expects the menu as chain 0 and the titles behind it in disc order. It has to run after
        // the formatter is constructed, which would otherwise discard these tracks.
        const SVCDEditor svcd = root_.GetSVCD();
        const SVCDTrackEditor item = svcd.AddTrack();
        item.SetIsSPItem(true);
        item.SetPGCRefNo(0);
        item.SetNoOfSectors(100);
        for (std::uint32_t t = 0; t < titles; ++t) {
            const SVCDTrackEditor track = svcd.AddTrack();
            track.SetPGCRefNo(t + 1);
            track.SetAVTrackNo(t);
            track.SetNoOfSectors(1500);
            const PGCEditor title = root_.GetPGC(t + 1);
            // The number of entries decides how a title is addressed: A with two entries gets play
            // items from 100 up, while B with a single one gets its track number, AVTrackNo + 2.
            for (std::uint32_t e = 0; e < title.GetEPCount(); ++e) track.AddEP();
        }
        svcd.SetNumOfTracks(titles);
        svcd.SetNumOfSPItems(1);
    }

    SVCDEditor Build(eProjectType type) {
        MakeProject(type);
        formatter_.emplace(root_);
        DescribeTracks();
        formatter_->BuildPlaySequence();
        return root_.GetSVCD();
    }

    static Bytes Written(SVCDBaseWriter& writer) {
        writer.Build();
        std::ostringstream out;
        writer.Write(out);
        const std::string text = out.str();
        return {text.begin(), text.end()};
    }

    /// `menus` menus of 99 buttons and no titles, their play sequence built and the disc laid out.
    cd_image::Layout LayOutMenus(eProjectType type, std::uint32_t menus) {
        root_.SetProjectType(type);
        for (std::uint32_t n = 1; n <= 99; ++n) AddButton(items_, "", n).SetBounds({90, 20, 270, 60});
        for (std::uint32_t m = 0; m < menus; ++m) {
            const PGCEditor menu = root_.AddNewPGC();
            menu.SetPlayerDomain(PlayerDomain::TitleSetMenu);
            menu.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(entry_.Name());
        }
        formatter_.emplace(root_);
        // The size of the play sequence can move the first segment, so it is built before sectors
        // are assigned, and both come before the layout.
        formatter_->BuildPlaySequence();
        Tickler tickler;
        formatter_->AssignSectors(tickler);
        return LayOutVideoCD(*formatter_, 0);
    }

    PGCEditor menu_pgc_, a_, b_;
    // Optional because construction resets the track list and has to wait until the test has its
    // project ready.
    std::optional<CSVCDFormatter> formatter_;
};

TEST_F(PlaySequenceTest, AVideoCDMenuSelectsTheEntriesAndTheTrackThatItsButtonsPlay) {
    const SVCDEditor svcd = Build(eProjectType::VCD);
    EXPECT_EQ(svcd.GetMaxListID(), 4u);
    // The menu takes 32 bytes, each of the three play lists 16 and the end list 8: 32 + 3 * 16 + 8
    // = 88. With its button areas the menu takes 56, which makes 112.
    EXPECT_EQ(svcd.GetPSDSize(), 88u);
    EXPECT_EQ(svcd.GetPSD_XSize(), 112u);
    EXPECT_EQ(svcd.GetFirstSegmentAddress(), 450u);
    EXPECT_EQ(svcd.GetMaxSegmentNumber(), 1u);

    SVCDVolumePlan plan(root_);
    plan.CreateInfoFileWriters();
    const Bytes psd = Written(plan.GetPSDWriter());
    // Offsets count units of eight bytes: the play lists start at bytes 32, 48 and 64, hence 0004,
    // 0006 and 0008. Play items 0064 and 0065 are 100 and 101, A's two entries, and 0003 is B's
    // track.
    EXPECT_EQ(psd,
              test::Join({
                  FromHex("18 00 03 01 0001 FFFF FFFF FFFF FFFF 0004 FF 81 03E8 0004 0006 0008 000000000000"),
                  FromHex("10 01 0002 0004 0006 0000 0000 00 05 0064"),
                  FromHex("10 01 0003 0004 0008 0000 0000 00 05 0065"),
                  FromHex("10 01 0004 0006 FFFF 0000 0000 00 05 0003"),
                  FromHex("1F 00000000000000"),
              }));
    const Bytes psd_x = Written(plan.GetPSDXWriter());
    ASSERT_EQ(psd_x.size(), 112u);
    EXPECT_EQ(test::Slice(psd_x, 0, 26),
              FromHex("1A 01 03 01 0001 FFFF FFFF FFFF FFFF 0007 FF 81 03E8 0007 0009 000B"));
    EXPECT_EQ(test::Slice(psd_x, 56, 16), FromHex("10 01 0002 0007 0009 0000 0000 00 05 0064"));
}

TEST_F(PlaySequenceTest, ASuperVideoCDMenuHasItsAreasInTheOneSequence) {
    const SVCDEditor svcd = Build(eProjectType::SVCD);
    EXPECT_EQ(svcd.GetPSDSize(), 112u);
    const SVCDSelectListEditor menu = svcd.GetSelectList(0);
    EXPECT_EQ(menu.GetSACount(), 3u);
    EXPECT_EQ(menu.GetSOFCount(), 3u);
    // List ID 2 is the first play list, right behind the 56 bytes of the menu (7 * 8), whereas
    // GetPlayList counts from 0, so its 2 is B's list.
    EXPECT_EQ(svcd.GetListID(2).GetListIDOffset(), 7u);
    EXPECT_EQ(svcd.GetPlayList(2).GetPIN(0).GetPlayItemNo(), 3u);
}

TEST_F(PlaySequenceTest, PlayItemsComeFromTheDiscEvenWhereNoButtonLeads) {
    MakeProject(eProjectType::VCD);
    // A title between the menu's two targets that no button reaches still takes its track and its entries.
    const PGCEditor hidden = AddTitle({0.0, 5.0});
    // The new chain is last, at 3; moving it to 2 puts it behind A and pushes B to 3, the order in
    // which DescribeTracks numbers the tracks.
    root_.GetPGCArray().Move(root_.GetPGCCount() - 1, 2);
    formatter_.emplace(root_);
    DescribeTracks(3);
    formatter_->BuildPlaySequence();
    const SVCDEditor svcd = root_.GetSVCD();
    ASSERT_EQ(svcd.GetPlayListCount(), 3u);
    // A's entries are 100 and 101, the hidden title's 102 and 103, and B is the disc's fourth track.
    EXPECT_EQ(svcd.GetPlayList(0).GetPIN(0).GetPlayItemNo(), 100u);
    EXPECT_EQ(svcd.GetPlayList(1).GetPIN(0).GetPlayItemNo(), 101u);
    EXPECT_EQ(svcd.GetPlayList(2).GetPIN(0).GetPlayItemNo(), 4u);
    EXPECT_EQ(svcd.GetSelectList(0).GetSOFCount(), 3u);
}

TEST_F(PlaySequenceTest, AButtonThatLeadsNowhereOnTheDiscSelectsItsOwnMenu) {
    MakeProject(eProjectType::VCD);
    // The items are the background, then the buttons.
    SetJumpAnywhere(items_.Get(2).GetHLILayer().GetHLICommandArray().Get(0), {"gone", {}});
    formatter_.emplace(root_);
    DescribeTracks();
    formatter_->BuildPlaySequence();
    const SVCDEditor svcd = root_.GetSVCD();
    const SVCDSelectListEditor menu = svcd.GetSelectList(0);
    ASSERT_EQ(menu.GetSOFCount(), 3u);
    // Offset 0 is where the menu's own list starts in both files. The selection is kept rather
    // than dropped, so the third button still matches the third selection.
    EXPECT_EQ(menu.GetSOFArray().Get(1).GetSelectionOffset(), 0u);
    EXPECT_EQ(menu.GetSOFArray().Get(1).GetSelectionOffsetX(), 0u);
}

TEST_F(PlaySequenceTest, AButtonWithoutAnEntryPointPlaysTheTitleFromItsStart) {
    MakeProject(eProjectType::VCD);
    SetJumpAnywhere(items_.Get(3).GetHLILayer().GetHLICommandArray().Get(0), {b_.Name(), {}});
    formatter_.emplace(root_);
    DescribeTracks();
    formatter_->BuildPlaySequence();
    const SVCDEditor svcd = root_.GetSVCD();
    ASSERT_EQ(svcd.GetPlayListCount(), 3u);
    EXPECT_EQ(svcd.GetPlayList(2).GetPIN(0).GetPlayItemNo(), 3u);
}

/// PSD_X lies before the segments too: 220 menus of 99 buttons take 25 sectors of PSD, which alone would
/// leave the segments at 450, and 68 of PSD_X, which push them on.
TEST_F(PlaySequenceTest, ALargePlaySequencePutsTheSegmentsBehindEveryInformationFile) {
    // A menu of 99 buttons takes 224 bytes in PSD and 632 in PSD_X; 220 of them and the end list
    // make 49,288 and 139,048 bytes, or 25 and 68 sectors of 2048.
    const cd_image::Layout layout = LayOutMenus(eProjectType::VCD, 220);
    const std::uint32_t first_segment = root_.GetSVCD().GetFirstSegmentAddress();
    // The last file ends at block 309, which is disc address 459, as addresses run 150 ahead of
    // block numbers. That is past 450, so the segments move on by 150 to 600.
    EXPECT_EQ(first_segment, 600u);
    ASSERT_EQ(layout.files.size(), 6u);
    const cd_image::File& last = layout.files.back();
    EXPECT_EQ(last.name, "PSD_X.VCD");
    EXPECT_EQ(last.lbn + last.sectors, 309u);
}

TEST_F(PlaySequenceTest, TheModelKeepsComplianceAndADefaultMenuOnlyWithOneMenu) {
    MakeProject(eProjectType::SVCD);
    root_.GetSVCD().SetHasDefaultMenu(true);
    root_.GetSVCD().SetVCDCompliance(false);
    // A leftover track, there to show that construction alone clears the list while it keeps the
    // two flags.
    root_.GetSVCD().AddTrack();
    CSVCDFormatter formatter(root_);
    const SVCDEditor svcd = root_.GetSVCD();
    EXPECT_TRUE(svcd.GetHasDefaultMenu());
    EXPECT_FALSE(svcd.GetVCDCompliance());
    EXPECT_EQ(svcd.GetTrackCount(), 0u);
    EXPECT_EQ(formatter.GetVolumePlan().GetVolumeName(), "SVDVolume");
    EXPECT_EQ(formatter.CountButtons(a_), 0u);
    EXPECT_EQ(formatter.CountButtons(menu_pgc_), 3u);
    EXPECT_EQ(formatter.GetPGCIndex(b_), 2u);
    EXPECT_FALSE(formatter.HasLinkedMenus());
}

}  // namespace
