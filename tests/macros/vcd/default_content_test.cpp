/*
 * Checks what a Video CD or Super Video CD is given when its project lacks a movie or a menu. The
 * placeholder movie and the menu are made on an otherwise real project, and the tests look at the
 * program chains that were added and at the picture files in the build folder. They also call the
 * makers again, or on discs that need nothing, to see that no second one appears. The last test
 * covers how a menu item gets its link and button number.
 */
#include "macros/vcd/default_content.h"

#include <gmock/gmock.h>

#include "macros/menus/menu_buttons.h"
#include "model/menus/menu_fixture.h"
#include "model/menus/model/collected_buttons.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/pgc/pgc_content.h"
#include "model/project/svcd/svcd_editor.h"
#include "render/compositor/compositor_mgr.h"
#include "sessions/movie_fixture.h"

namespace {

class DefaultVCDContent : public MovieFixture {
protected:
    // The generated pictures go below the working directory, so it is set before any test body
    // runs. The tests look for them under build/Sources/Video.
    DefaultVCDContent() { project->SetWorkingDirectory(Spec("build")); }

    // Gathers movie chains only, in project order, so that menus do not disturb the counts.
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
        // The upper half of the type value tells the kind of stream, and 2 there is a still.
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
    // Both cases share one project. Its chains are deleted first, always at index 0 because the
    // rest move up. Otherwise the first case's placeholder would count as a movie and the second
    // case would get none.
    for (const auto& c : cases) {
        while (root.GetPGCCount() != 0) Deduva::DeletePGC(root, root.GetPGC(0));
        root.SetProjectType(c.type);
        root.GetZROverview().SetIsNTSC(c.ntsc);
        // The result is false although a title is added, just as it is for a DVD, where nothing is
        // added. Only the list of titles shows what happened.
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
    // The DVD is checked while the project is still empty, so the disc type alone must keep both
    // makers from adding anything.
    root.SetProjectType(eProjectType::DVD);
    EXPECT_FALSE(VCDMacroUtils::MakeDummyVCDMovie(root));
    EXPECT_FALSE(VCDMacroUtils::MakeDefaultVCDMenu(root));
    EXPECT_EQ(root.GetPGCCount(), 0u);

    root.SetProjectType(eProjectType::VCD);
    Import(Write("clip.mpg", Clip("vcd.mpg", "-aspect 4:3 -target pal-vcd")));
    AddTitle(OpenStreams());
    // The imported title is a movie already, so the count stays at 1 and that title is not a
    // placeholder.
    VCDMacroUtils::MakeDummyVCDMovie(root);
    EXPECT_EQ(Titles().size(), 1u);
    EXPECT_FALSE(Titles()[0].GetIsDummyMovie());
}

// A disc without a menu gets a black one with a small button for each title, in a row from the top left.
TEST_F(DefaultVCDContent, ADiscWithoutAMenuGetsOneWithAButtonForEachTitle) {
    // The compositor is set up first and lives until the test ends, so it is there while the menu
    // is drawn.
    DidedCompositor::CompositorMgr drawing;
    drawing.Initialize();
    root.SetProjectType(eProjectType::VCD);
    root.GetZROverview().SetIsNTSC(true);
    // The colours that a new project has, which the menu's buttons are drawn with.
    for (std::uint32_t entry = 0; entry < PGCEditor::kPaletteSize; ++entry)
        root.GetGlobalPaletteArray().Append();
    Import(Write("clip.mpg", Clip("ntsc_vcd.mpg", "-aspect 4:3 -target ntsc-vcd", "30000/1001")));
    // Three titles play the same clip, since the menu counts titles and not clips.
    for (int title = 0; title < 3; ++title) AddTitle(OpenStreams());

    // Unlike the movie maker, this one returns true when it has added something.
    ASSERT_TRUE(VCDMacroUtils::MakeDefaultVCDMenu(root));
    EXPECT_TRUE(root.GetSVCD().GetHasDefaultMenu());
    EXPECT_TRUE(Spec("build/Sources/Video/defaultvcdmenu.bmp").Exists());
    std::vector<PGCEditor> menus;
    for (std::uint32_t i = 0; i < root.GetPGCCount(); ++i) {
        if (root.GetPGC(i).IsMenuPGC()) menus.push_back(root.GetPGC(i));
    }
    ASSERT_EQ(menus.size(), 1u);
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(menus[0]);
    std::vector<PiRect> bounds;
    // Items without a highlight layer are no buttons and are left out of the comparison.
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray())
        if (item.HasHLI()) bounds.push_back(item.GetBounds());
    // Buttons are 32 wide with a gap of 4, so button n starts at 16 + 36 * n: 16, 52 and 88.
    // ElementsAre checks the order and the number as well.
    EXPECT_THAT(bounds, testing::ElementsAre(PiRect(16, 16, 48, 48), PiRect(52, 16, 84, 48),
                                             PiRect(88, 16, 120, 48)));

    // The menu it made is the disc's menu from then on.
    EXPECT_FALSE(VCDMacroUtils::MakeDefaultVCDMenu(root));
}

// Adds nothing to MenuFixture; it gives these tests a suite name of their own.
class RelinkedMenuItem : public MenuFixture {};

TEST_F(RelinkedMenuItem, KeepsItsButtonNumberOrTakesTheNextFreeOne) {
    const PGCEditor title = root_.AddNewPGC();
    title.SetPlayerDomain(PlayerDomain::Title);
    const EntryPointEditor second = title.InsertEntryPointByTime(5.0);
    const Item button = AddButton(items_, "", 4);
    // This item has no highlight layer yet, so relinking has to create one before it can hold a
    // number.
    const Item picture = items_.Append();

    RelinkMenuItemKeepingButton(button, second);
    EXPECT_EQ(button.GetHLILayer().GetButtonNumber(), 4u);
    const std::optional<JumpDestination> link = GetMenuItemLink(button);
    ASSERT_TRUE(link);
    // The link refers to the chain and the entry point by name.
    EXPECT_EQ(link->pgc, title.Name());
    EXPECT_EQ(link->entry_point, second.Name());

    RelinkMenuItemKeepingButton(picture, second);
    EXPECT_TRUE(picture.HasHLI());
    // The number follows the highest one in use, 4, and does not go back to 1 to 3, which this
    // test gives to no button.
    EXPECT_EQ(picture.GetHLILayer().GetButtonNumber(), 5u);
}

}  // namespace
