/*
 * Builds menus from imported pictures and clips with MakeMenuPGC, then reads the result back
 * through the project's program chains, tracks and menu editors. The import helpers turn a file
 * into palette entries, MakeMenuPGC turns those into a program chain, and MenuOf leads from that
 * chain to its menu. The later tests work on the menu the base fixture has already placed in the
 * project, so its chain counts in array positions and totals. Refusals are checked by message code
 * as well as by what they leave unchanged.
 */
#include "macros/menus/compiler/menu_pgc.h"

#include "core/errors/menu_messages.h"
#include "macros/menus/menu_compiler_fixture.h"
#include "macros/menus/menu_ending.h"
#include "macros/pgc/still_times.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/project/assets/palette_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "schema/stream/hli_button_color.h"
#include "support/media.h"
#include "support/menu_assets.h"
#include "support/psd_files.h"

namespace {

using Entries = std::vector<PaletteEntryEditor>;

using Deduva::AddLinkButton;
using Deduva::CheckMenuButtonCapacity;
using Deduva::GetMenuPGCIndex;
using Deduva::MakeMenuPGC;

class MenuPGCTest : public MenuCompilerFixture {
protected:
    // The global palette has to be filled before a menu is made, because the new chain's colours
    // are compared with it. Red runs from 0 to 240 in steps of 16, which fits a byte and makes
    // every entry different, so a colour taken from the wrong index would show. Entry 3, for
    // example, is 48, 100, 50.
    MenuPGCTest() {
        const GlobalPaletteArray palette = project_->GetGlobalPaletteArray();
        for (int index = 0; index < 16; ++index)
            palette.Append().SetRGBProperties({static_cast<std::uint8_t>(index * 16), 100, 50});
    }

    Entries Import(const std::string& path) const { return test::ImportMenuAssets(*project_, path); }
    Entries Still() const { return test::ImportBlackStill(*project_, folder_ / "still.bmp"); }

    static MenuCore::MenuEditor MenuOf(const PGCEditor& pgc) { return MenuCoreMacros::GetMenuForPGC(pgc); }
};

TEST_F(MenuPGCTest, AStillMakesAMenuThatHoldsItsPictureWithTheDefaultColours) {
    // Position 5 lies past the end of the array, which holds just the fixture's menu at this
    // point. Such a position is accepted and the new chain goes last.
    const PGCEditor menu_pgc = MakeMenuPGC(*project_, 5, Still());

    EXPECT_TRUE(menu_pgc.IsMenuPGC());
    EXPECT_EQ(project_->GetPGCArray().IndexOf(menu_pgc.Name()), project_->GetPGCArray().Size() - 1);
    const SegmentEditor video = menu_pgc.GetFirstVideoTrack().GetFirstSegment();
    EXPECT_EQ(video.GetStreamName(), "MenuStill");
    EXPECT_DOUBLE_EQ(video.GetPGCRelativePlayTime(), ZevavMacroUtils::GetStillVideoDuration(*project_));
    const double shortest = ZevavMacroUtils::GetMinVideoDuration(*project_);
    // The subpicture and highlight segments do not follow the still's video: they last the
    // shortest permitted video duration, while the picture above lasts the still duration.
    for (const ETrackType type : {ETrackType::Subpicture, ETrackType::Highlight})
        EXPECT_DOUBLE_EQ(menu_pgc.GetFirstTrackOfType(type).GetFirstSegment().GetPGCRelativePlayTime(),
                         shortest);
    EXPECT_TRUE(menu_pgc.GetFirstAudioTrack().IsValid());
    EXPECT_EQ(menu_pgc.GetEntryPoint(0).GetStillTime(), 255u);
    EXPECT_TRUE(menu_pgc.GetUOPProhibited(6));
    EXPECT_TRUE(menu_pgc.GetUOPProhibited(7));
    EXPECT_FALSE(menu_pgc.GetUOPProhibited(8));

    const MenuCore::MenuEditor menu = MenuOf(menu_pgc);
    ASSERT_TRUE(menu.IsValid());
    const MenuCore::ColorInfoEditor colors = menu.GetColorInfo();
    EXPECT_EQ(colors.GetSPUColor().GetColors(), (Stream::PixelValues{0, 1, 2, 3}));
    EXPECT_EQ(colors.GetSPUContrast().GetColors(), (Stream::PixelValues{0, 0, 0, 0}));
    // Highlight colours use palette entries apart from the subpicture's 0 to 3: selection takes 4
    // to 6 and action 7 to 9. Pixel value 0 maps to entry 0 in both.
    EXPECT_EQ(colors.GetHLIButtonColor1().GetSelectionColor().GetColors(), (Stream::PixelValues{0, 4, 5, 6}));
    EXPECT_EQ(colors.GetHLIButtonColor1().GetActionColor().GetColors(), (Stream::PixelValues{0, 7, 8, 9}));
    EXPECT_EQ(colors.GetHLIButtonColor2().GetActionContrast().GetColors(), (Stream::PixelValues{0, 7, 7, 7}));
    // The chain holds its own copy of the palette in LCrCb form, so the entry is compared with the
    // converted global one and not with the RGB values set in the constructor.
    EXPECT_EQ(menu_pgc.GetPaletteEntry(3), project_->GetGlobalPaletteArray().GetLCrCb(3));
    EXPECT_EQ(BasicSessionFileMgr(menu.GetParent(), 0).GetStreamCount(), 3u);
}

// Five layers give four items, since the overlay becomes the background's subpicture instead of an
// item. Of the two names that end in the letter j, the one with the capital becomes a numbered
// button with a link, and the one with the small letter stays an image without a highlight.
TEST_F(MenuPGCTest, ALayeredPictureGivesItemsOfItsLayersAndAnOverlayBehindTheButtons) {
    const std::string psd = test::WritePsd(folder_, "menu.psd", R"({"width": 720, "height": 480, "layers": [
        {"name": "Background", "rect": [0, 0, 720, 480], "pixels": {"fill": [128, 128, 128]}},
        {"name": "overlay", "rect": [0, 0, 720, 480], "pixels": {"fill": [0, 0, 0]}, "alpha": {"inset": 1000}},
        {"name": "chapter 1 J", "rect": [45, 80, 135, 90], "pixels": {"fill": [200, 0, 0]}},
        {"name": "chapter 1 t", "rect": [45, 80, 135, 40], "pixels": {"fill": [255, 255, 255]}},
        {"name": "Next j", "rect": [560, 440, 90, 30], "pixels": {"fill": [64, 64, 64]}}]})");
    const Entries layers = Import(psd);
    const PGCEditor menu_pgc = MakeMenuPGC(*project_, 0, layers);
    const MenuCore::MenuEditor menu = MenuOf(menu_pgc);

    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    // Labels are stored in lower case: the layer is named with a capital J but is found, and
    // reports itself, with a small one.
    const MenuCore::MenuItemEditor button = menu.GetMenuItemByLabel("chapter 1 j");
    EXPECT_EQ(button.GetLabel(), "chapter 1 j");
    EXPECT_EQ(button.GetBounds(), (PiRect{PiPoint{45, 80}, PiSize(135, 90)}));
    EXPECT_EQ(button.GetButtonNumber(), 1u);
    EXPECT_TRUE(button.IsSubpictureLayerOn());
    // A button made from a layer has no target of its own yet, so its command leads back to the
    // menu it sits on.
    EXPECT_EQ(ZevavMacroUtils::GetDestinationPGC(button.GetHLILayer().GetHLICommandArray().Get(0)).pgc,
              menu_pgc.Name());
    EXPECT_EQ(menu.GetMenuItemByLabel("chapter 1 t").GetText(), u"Text");
    EXPECT_TRUE(menu.GetMenuItemByLabel("next j").IsImageLayerOn());
    EXPECT_FALSE(menu.GetMenuItemByLabel("next j").HasHLI());
    EXPECT_TRUE(menu.GetBackground().IsSubpictureLayerOn()) << "the overlay";
    EXPECT_EQ(menu.GetColorInfo().GetSPUContrast().GetColors(), (Stream::PixelValues{0, 0, 0, 0}))
        << "the buttons' shapes are clear until highlighted";

    // Made again at position 0, it goes before the first menu.
    const PGCEditor second = MakeMenuPGC(*project_, 0, layers);
    // Both positions are looked up by name after the second insertion, because inserting at 0
    // moves the first menu along.
    EXPECT_LT(project_->GetPGCArray().IndexOf(second.Name()),
              project_->GetPGCArray().IndexOf(menu_pgc.Name()));
}

TEST_F(MenuPGCTest, MotionVideoMakesAMenuThatMovesAndLoops) {
    const std::string clip = test::CopyOfMedia(
        folder_, "loop.m2v", "-f lavfi -i testsrc=d=4:s=720x480:r=30000/1001 -c:v mpeg2video -f mpeg2video");
    const PGCEditor menu_pgc = MakeMenuPGC(*project_, 0, Import(clip));
    const MenuCore::MenuEditor menu = MenuOf(menu_pgc);
    EXPECT_TRUE(menu.IsMotionMenu());
    const double shortest = ZevavMacroUtils::GetMinVideoDuration(*project_);
    // Here the subpicture lasts as long as the clip, unlike in a still menu, but no less than the
    // shortest duration. The tolerance is needed because whole frames do not make exactly 4 s: 120
    // frames at 30000/1001 a second last 4.004 s.
    EXPECT_NEAR(menu_pgc.GetFirstSPUTrack().GetFirstSegment().GetPGCRelativePlayTime(),
                std::max(4.0, shortest), 0.05);
    EXPECT_TRUE(ZevavZR::GetIsMenuLoopSet(menu_pgc));
    EXPECT_EQ(ZevavZR::GetMenuStillTime(menu_pgc).flavor, ZevavZR::eStillTimeFlavor::None);
}

TEST_F(MenuPGCTest, AMenuWithoutABackgroundIsRefusedAndLeavesNothingBehind) {
    // The counts are taken beforehand and not assumed to be zero, as the fixture's project already
    // has a menu. An empty list of entries must fail without leaving a half-made chain or session
    // file entry.
    const std::uint32_t pgcs = project_->GetPGCArray().Size();
    const std::uint32_t entries = project_->GetSFSet().Size();
    EXPECT_QK_X(MakeMenuPGC(*project_, 0, {}), msg::kNoBackgroundImage);
    EXPECT_EQ(project_->GetPGCArray().Size(), pgcs);
    EXPECT_EQ(project_->GetSFSet().Size(), entries);
}

TEST_F(MenuPGCTest, ALinkButtonJumpsToTheTopOfItsTargetUnlessItIsTooSmallToSelect) {
    const PGCEditor film = project_->AddNewPGC();
    film.InsertEntryPoint(0);
    const std::uint32_t items = menu_.GetMenuItemCount();
    // A side of 3 is too small in either direction. The call then returns without an error and
    // adds no item, so a caller learns of it only from the item count.
    AddLinkButton(*project_, menu_, film, {PiPoint{10, 10}, PiSize(3, 100)});
    AddLinkButton(*project_, menu_, film, {PiPoint{10, 10}, PiSize(100, 3)});
    EXPECT_EQ(menu_.GetMenuItemCount(), items);

    AddLinkButton(*project_, menu_, film, {PiPoint{292, 195}, PiSize(135, 90)});
    ASSERT_EQ(menu_.GetMenuItemCount(), items + 1);
    // The new item goes to the end, so the old count is its index. Its button number is 1 because
    // the two refused rectangles used up no number.
    const MenuCore::MenuItemEditor button = menu_.GetMenuItem(items);
    EXPECT_EQ(button.GetButtonNumber(), 1u);
    EXPECT_EQ(ZevavMacroUtils::GetDestinationPGC(button.GetHLILayer().GetHLICommandArray().Get(0)).pgc,
              film.Name());
    EXPECT_EQ(button.GetBounds(), (PiRect{PiPoint{292, 195}, PiSize(135, 90)}));
}

TEST_F(MenuPGCTest, AMenuTakesButtonsUpToThirtySix) {
    EXPECT_EQ(CheckMenuButtonCapacity(menu_), 0);
    EXPECT_EQ(CheckMenuButtonCapacity(MenuCore::MenuEditor()), msg::kMenuEditorNotValid.code);
    // The buttons share one rectangle, so overlap does not matter to the limit; only their number
    // does.
    for (int i = 0; i < 36; ++i) AddButton("b" + std::to_string(i), 10, 10, 20, 20);
    // A full menu still passes the capacity check. It is adding the 37th button that fails.
    EXPECT_EQ(CheckMenuButtonCapacity(menu_), 0);
    EXPECT_QK_X(AddLinkButton(*project_, menu_, pgc_, {PiPoint{10, 10}, PiSize(20, 20)}),
                msg::kInvalidButtonNumber);
}

TEST_F(MenuPGCTest, TheNthMenuProgramChainIsFoundAmongTheOthers) {
    const PGCEditor film = project_->AddNewPGC();
    film.SetPlayerDomain(PlayerDomain::Title);
    const PGCEditor second = project_->AddNewPGC();
    second.SetPlayerDomain(PlayerDomain::TitleSetMenu);
    // The array: menu, film, menu.
    const PGCArray pgcs = project_->GetPGCArray();
    EXPECT_EQ(GetMenuPGCIndex(pgcs, 0), 0u);
    EXPECT_EQ(GetMenuPGCIndex(pgcs, 1), 2u);
    // The index counts menus from 0, so 2 asks for a third menu where there are two. The answer is
    // then the array's size, 3, which must not be used as a position without a check.
    EXPECT_EQ(GetMenuPGCIndex(pgcs, 2), 3u);
}

}  // namespace
