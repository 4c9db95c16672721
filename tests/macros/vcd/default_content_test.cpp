#include "macros/vcd/default_content.h"

#include <gmock/gmock.h>

#include "macros/menus/menu_buttons.h"
#include "menus/menu_fixture.h"
#include "project/pgc/pgc_content.h"
#include "sessions/movie_fixture.h"

namespace {

class DefaultVCDContent : public MovieFixture {
protected:
    DefaultVCDContent() { project->SetWorkingDirectory(Spec("build")); }

    std::vector<PGCEditor> Titles() const {
        std::vector<PGCEditor> titles;
        for (std::uint32_t i = 0; i < root.GetPGCCount(); ++i) {
            if (root.GetPGC(i).IsMoviePGC()) titles.push_back(root.GetPGC(i));
        }
        return titles;
    }

    /// The size of the one picture of the title's still.
    std::pair<std::int32_t, std::int32_t> StillSize(const PGCEditor& title) const {
        const SegmentEditor segment = title.GetFirstVideoTrack().GetSegment(0);
        const BasicSessionFileMgr media(root, segment.GetSegmentStreamRef().GetSFRef(),
                                        segment.GetSegmentStreamRef().GetStreamID());
        const DVDStream& stream = media.GetStream();
        EXPECT_EQ(static_cast<std::uint32_t>(stream.Type()) >> 16, 2u) << "not a still";
        return {stream.GetStreamInfo().GetHSize(), stream.GetStreamInfo().GetVSize()};
    }
};

TEST_F(DefaultVCDContent, ADiscWithoutAMovieGetsOneBlackStillInTheBuildsFolder) {
    const struct {
        eProjectType type;
        bool ntsc;
        std::pair<std::int32_t, std::int32_t> size;
    } cases[] = {{eProjectType::VCD, false, {352, 288}}, {eProjectType::SVCD, true, {480, 480}}};
    for (const auto& c : cases) {
        while (root.GetPGCCount() != 0) Deduva::DeletePGC(root, root.GetPGC(0));
        root.SetProjectType(c.type);
        root.GetZROverview().SetIsNTSC(c.ntsc);
        EXPECT_FALSE(VCDMacroUtils::MakeDummyVCDMovie(root));
        const std::vector<PGCEditor> titles = Titles();
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_TRUE(titles[0].GetIsDummyMovie());
        EXPECT_TRUE(titles[0].GetUseGlobalPalette());
        EXPECT_EQ(StillSize(titles[0]), c.size);
        EXPECT_TRUE(Spec("build/Sources/Video/defaultVCDDummyMovie.m2v").Exists());

        // The placeholder counts as the movie that the disc has.
        VCDMacroUtils::MakeDummyVCDMovie(root);
        EXPECT_EQ(Titles().size(), 1u);
    }
}

TEST_F(DefaultVCDContent, NothingIsAddedToADiscWithAMovieOrToADVD) {
    root.SetProjectType(eProjectType::DVD);
    EXPECT_FALSE(VCDMacroUtils::MakeDummyVCDMovie(root));
    EXPECT_FALSE(VCDMacroUtils::MakeDefaultVCDMenu(root));
    EXPECT_EQ(root.GetPGCCount(), 0u);

    root.SetProjectType(eProjectType::VCD);
    Import(Write("clip.mpg", Clip("vcd.mpg", "-aspect 4:3 -target pal-vcd")));
    AddTitle(OpenStreams());
    VCDMacroUtils::MakeDummyVCDMovie(root);
    EXPECT_EQ(Titles().size(), 1u);
    EXPECT_FALSE(Titles()[0].GetIsDummyMovie());
}

class RelinkedMenuItem : public MenuFixture {};

TEST_F(RelinkedMenuItem, KeepsItsButtonNumberOrTakesTheNextFreeOne) {
    const PGCEditor title = root_.AddNewPGC();
    title.SetPlayerDomain(PlayerDomain::Title);
    const EntryPointEditor second = title.InsertEntryPointByTime(5.0);
    const Item button = AddButton(items_, "", 4);
    const Item picture = items_.Append();

    RelinkMenuItemKeepingButton(button, second);
    EXPECT_EQ(button.GetHLILayer().GetButtonNumber(), 4u);
    const std::optional<JumpDestination> link = GetMenuItemLink(button);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->pgc, title.Name());
    EXPECT_EQ(link->entry_point, second.Name());

    RelinkMenuItemKeepingButton(picture, second);
    EXPECT_TRUE(picture.HasHLI());
    EXPECT_EQ(picture.GetHLILayer().GetButtonNumber(), 5u);
}

}  // namespace
