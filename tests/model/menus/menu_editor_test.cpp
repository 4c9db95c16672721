/*
 * Exercises a menu as a whole: numbering its buttons, creating and deleting items, changing its
 * background and subpicture, and linking it to the program chains that play it. The fixture's menu
 * starts with only a background at index 0, so added items count from 1. A program chain finds its
 * menu through the session name in its highlight segment, which is why several tests first add
 * such a chain and then change the menu.
 */
#include <stdexcept>

#include "core/errors/general_messages.h"
#include "model/menus/menu_fixture.h"
#include "model/menus/model/button_actions.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/invisible_layer_id_array.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/values/rect_editor.h"
#include "model/menus/values/shadow_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/button_action.h"
#include "schema/menu_core/defaults_effects.h"

namespace {

using namespace MenuCore;
using namespace MenuCoreMacros;

class MenuEditorTest : public MenuFixture {
protected:
    // Each call adds a new chain, even for an entry that another chain already plays. The
    // highlight segment's reference is the only link to the entry, and it is held by name.
    PGCEditor AddMenuPGC(const SFEditor& played) const {
        const PGCEditor pgc = root_.AddNewPGC();
        pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        pgc.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(played.Name());
        return pgc;
    }

    /// The name of an entry whose stream 1 has that frame.
    std::string AddPicture(const PiRect& frame) const {
        const SFEditor entry = root_.AddSF();
        entry.AddStream(1).GetStreamInfo().GetFrameRect().SetRect(frame);
        return entry.Name();
    }
};

TEST_F(MenuEditorTest, NeighborsResolveToCollectedNumbersAfterADeletion) {
    const Item first = AddButton(items_, "a", 1);
    // Only the name is kept, as the item itself is deleted below.
    const std::string deleted = AddButton(items_, "b", 2).Name();
    const Item third = AddButton(items_, "c", 3);
    first.GetHLILayer().SetDownItem(third.Name());
    first.GetHLILayer().SetRightItem(deleted);
    // The background is a menu item but no button, so a link to it must lead nowhere, just like
    // the link to the deleted item.
    first.GetHLILayer().SetLeftItem(menu_.GetBackground().Name());
    // Index 2 is "b", behind the background and "a". "c" thereby becomes the second collected
    // button while its stored number stays 3, so links have to be resolved through the collected
    // list and not by the stored number.
    menu_.DeleteMenuItem(2);

    const CollectedButtons buttons = menu_.CollectButtons();
    ASSERT_EQ(buttons.Size(), 2u);
    const HLILayerEditor links = buttons.Items()[0].GetHLILayer();
    EXPECT_EQ(buttons.NumberOf(links.GetDownItem()), 2u);
    for (const std::string& nowhere :
         {links.GetRightItem(), links.GetLeftItem(), links.GetUpItem(), std::string()}) {
        EXPECT_EQ(buttons.NumberOf(nowhere), 0u) << nowhere;
    }
    EXPECT_EQ(third.GetButtonNumber(), 3u);
}

TEST_F(MenuEditorTest, ButtonsAreFoundInGroupsAndKeepTheOrderOfEqualNumbers) {
    const Item unnumbered = AddButton(items_, "e", kNoButtonNumber);
    // The group has a number and a command of its own, yet only the items in it are collected.
    const Item group = AddButton(items_, "G", 1);
    const Item fifth = AddButton(group.GetGroupedItem(), "d", 5);
    AddButton(group.GetGroupedItem(), "a", 2);
    AddButton(items_, "b", 2);
    AddButton(items_, "X", 9).SetDisabled(true);

    // Sorted by number: "a" and "b" share 2 and keep the order in which the menu holds them, "d"
    // has 5, and the button without a number comes last. The disabled 9 is left out, also from the
    // highest number.
    EXPECT_EQ(Labels(menu_.CollectButtons()), "abde");
    EXPECT_EQ(items_.GetNumberOfButtons(), 4u);
    EXPECT_EQ(menu_.GetHighestButtonNumber(), 5u);
    EXPECT_EQ(menu_.FindButton(2).GetLabel(), "a");
    EXPECT_FALSE(menu_.FindButton(9).IsValid());

    // "d" is third in the collected order and goes from 5 to 3. A button without a number doesn't
    // receive one.
    menu_.RippleButtonNumbers();
    EXPECT_EQ(fifth.GetButtonNumber(), 3u);
    EXPECT_EQ(unnumbered.GetButtonNumber(), kNoButtonNumber);

    // The copy brings a second "a" and a second "d", which sort next to the originals.
    items_.AppendCopy(group);
    EXPECT_EQ(Labels(menu_.CollectButtons()), "aabdde");
}

TEST_F(MenuEditorTest, AMenusSegmentGetsTheCommandsOfItsButtonsInTheirOrder) {
    const auto actions_of = [](const PGCEditor& pgc) {
        return pgc.GetFirstHLITrack().GetSegment(0).GetButtonActions();
    };
    const ButtonActionArray actions = actions_of(AddMenuPGC(entry_));
    // This chain plays an entry that isn't a menu, so its actions must survive the update. The
    // next two chains, one without a session reference and one without tracks, have to be passed
    // over without an error.
    const ButtonActionArray imported = actions_of(AddMenuPGC(root_.AddSF()));
    root_.AddNewPGC().AddTrack(ETrackType::Highlight).AddSegment();
    root_.AddNewPGC();
    // One old action in each array: the update has to replace it in the menu's segment and keep it
    // in the other.
    actions.Append();
    imported.Append();
    // Added first but numbered 7, so it must end up behind the button numbered 4. It has two
    // commands, one from `AddButton` and one appended here.
    const Item second = AddButton(items_, "b", 7);
    second.GetHLILayer().GetHLICommandArray().Append();
    AddButton(items_, "a", 4);

    Deduva::UpdateAllMenuButtonActions(root_);
    ASSERT_EQ(actions.Size(), 2u);
    EXPECT_EQ(actions[1].Name(), second.Name());
    EXPECT_EQ(actions[1].GetCommandArray().Size(), 2u);
    EXPECT_EQ(imported.Size(), 1u);
}

TEST_F(MenuEditorTest, NewItemsAreScaledFromTheVideoToTheMonitor) {
    EXPECT_EQ(menu_.GetBackground().GetBounds(), kMonitor);
    // An empty rectangle gives a default of 32 x 32, while an empty size in the other overload is
    // raised only to the smallest item, 6 x 6.
    EXPECT_EQ(menu_.CreateMenuItem(PiRect(), false).GetBounds(), PiRect(0, 0, 32, 32));
    EXPECT_EQ(menu_.CreateMenuItem({0, 0}, {0, 0}, false).GetBounds(kMonitor, {}), PiRect(0, 0, 6, 6));
    EXPECT_EQ(menu_.CreateMenuItem({100, 50}, {200, 100}, false).GetBounds(), PiRect(100, 50, 300, 150));

    root_.GetZROverview().SetIsNTSC(false);
    MenuEditor::SetMonitorRectangle({0, 0, 360, 480});
    // Only the size is scaled, the position isn't. From 720 x 576 to 360 x 480, a size of 200 x
    // 100 becomes 100 x 83, so the edges are 100, 50, 200 and 133.
    EXPECT_EQ(menu_.CreateMenuItem({100, 50}, {200, 100}, false).GetBounds(), PiRect(100, 50, 200, 133));
}

TEST_F(MenuEditorTest, CreatingAndDeletingAreOneUndoStepEach) {
    // New items take the shadow of the menu's defaults, so the blur is set before the item is
    // created.
    menu_.GetDefaults().GetShadow().SetBlur(3);
    const Item item = menu_.CreateMenuItem({10, 10, 90, 40}, true);
    item.SetLabel("Play");
    EXPECT_TRUE(item.GetSelected() && item.GetShadowLayer().GetOn());
    EXPECT_EQ(item.GetShadowLayer().GetParameters().GetBlur(), 3);

    // Only indices 0 and 1 exist. The failed call must leave no undo step, or the first undo below
    // wouldn't bring the item back.
    EXPECT_THROW(menu_.DeleteMenuItem(2), std::range_error);
    menu_.DeleteMenuItem(1);
    EXPECT_QK_X(menu_.GetMenuItemByLabel("play"), msg::kInternalSoftwareError);
    // The first undo reverts the deletion, and the label is then found whatever its case. The
    // second reverts the creation together with the label set after it, which leaves the
    // background alone.
    root_.UndoIt();
    EXPECT_TRUE(menu_.HasMenuItemLabel("PLAY"));
    root_.UndoIt();
    EXPECT_EQ(menu_.GetMenuItemCount(), 1u);
}

TEST_F(MenuEditorTest, TheBackgroundOfALockedMenuChangesOnlyByForce) {
    const PGCEditor pgc = AddMenuPGC(entry_);
    menu_.SetLocked(true);
    // The last argument forces the change. Without it a locked menu answers false and keeps its
    // old state, so no session is referenced yet.
    EXPECT_FALSE(menu_.ChangeBackground("clip", 2, 1.5, false));
    EXPECT_FALSE(SetMenuSubpicture(menu_, "shape", 1, false));
    EXPECT_TRUE(menu_.CollectReferencedSessions().empty());

    EXPECT_TRUE(menu_.ChangeBackground("clip", 2, 1.5, true));
    menu_.EnableMotionBackground(true);
    EXPECT_EQ(GetMenuBackgroundStreamRef(pgc), (StreamReference{"clip", 2}));
    EXPECT_EQ(menu_.GetBackground().GetImageLayerBounds(kMonitor), kMonitor);
    EXPECT_TRUE(menu_.IsMotionMenu());

    // Clearing needs no force, although the menu is still locked.
    menu_.ClearBackground();
    EXPECT_EQ(GetMenuBackgroundStreamRef(pgc), StreamReference());
    EXPECT_EQ(menu_.GetBackground().GetThumbLayer().GetStreamPos(), 0);
    EXPECT_FALSE(menu_.IsMotionMenu());

    // With the background cleared, a thumbnail layer that is on is the only thing left that can
    // make this a motion menu.
    items_.Append().GetThumbLayer().SetOn(true);
    menu_.SetThumbnailsMotion(true);
    EXPECT_TRUE(menu_.IsMotionMenu());
}

TEST_F(MenuEditorTest, TheSubpictureIsPlacedWithinTheBackgroundsFrame) {
    const std::string shape = AddPicture({180, 120, 540, 480});
    // The subpicture's frame is expressed as fractions of the background's: 180/720, 120/480,
    // 540/720 and 480/480 give 0.25, 0.25, 0.75 and 1. Without a background, or with one whose
    // frame is empty, there is nothing to divide by and the subpicture covers the whole item.
    const std::pair<std::string, PiDRect> cases[] = {
        {"", BasisRect::kUnityDoubleRect},
        {AddPicture(kMonitor), {0.25, 0.25, 0.75, 1}},
        {AddPicture({}), BasisRect::kUnityDoubleRect},
    };
    for (const auto& [background, expected] : cases) {
        menu_.ChangeBackground(background, 1, 0, false);
        EXPECT_TRUE(SetMenuSubpicture(menu_, shape, 1, false));
        EXPECT_EQ(menu_.GetBackground().GetSubpictureLayer().GetSubRect().GetRect(), expected);
    }

    EXPECT_ANY_THROW(SetMenuSubpicture(menu_, "missing", 1, false));
    // The failed call must not have dropped the subpicture that was there before.
    EXPECT_TRUE(menu_.UsesSessionFile(shape));
}

// A layer of a template lies where it lies on the template's canvas, whatever picture is behind the menu: a
// small one would put it far outside the frame, a large one shrink it into a corner. A project saved with
// one far outside so is placed again when it is read, and any other is left as it was.
TEST_F(MenuEditorTest, ATemplatesOverlayLiesOnTheTemplatesCanvasWhateverPictureIsBehindIt) {
    // Both layers belong to one session. Stream 1 spans the full 720 x 480 canvas and gives the
    // overlay in stream 2 its scale.
    const SFEditor artwork = root_.AddSF();
    const auto add_layer = [&](std::uint32_t id, const char* name, const PiRect& frame) {
        const Stream::StreamInfoEditor info = artwork.AddStream(id).GetStreamInfo();
        info.SetStreamClassType(Stream::eStreamClassStillPSD);
        info.SetName(name);
        info.GetFrameRect().SetRect(frame);
    };
    add_layer(1, "background", kMonitor);
    add_layer(2, "overlay", {180, 120, 540, 480});
    const PiDRect on_canvas{0.25, 0.25, 0.75, 1};
    // Fetched once and read in each round, as it looks into the tree and holds no copy of the
    // rectangle.
    const SubRectEditor placed = menu_.GetBackground().GetSubpictureLayer().GetSubRect();
    for (const PiRect& picture : {kMonitor, PiRect{0, 0, 400, 40}, PiRect{0, 0, 8, 8}, PiRect{0, 0, 1, 1},
                                  PiRect{0, 0, 2000, 20}, PiRect{0, 0, 1920, 1080}}) {
        SCOPED_TRACE(testing::PrintToString(picture));
        menu_.ChangeBackground(AddPicture(picture), 1, 0, false);
        EXPECT_TRUE(SetMenuSubpicture(menu_, artwork.Name(), 2, false));
        EXPECT_EQ(placed.GetRect(), on_canvas);
    }

    // Measured in the pixels of an 8 by 8 picture, as menus over one were saved; a place far outside that
    // is not that is damage, and one inside the frame may be where the user wants it.
    menu_.ChangeBackground(AddPicture({0, 0, 8, 8}), 1, 0, false);
    // The overlay's frame divided by 8: 180/8 = 22.5, 120/8 = 15, 540/8 = 67.5 and 480/8 = 60.
    // That exact match is how an old measurement is told from damage. The next rectangle is far
    // outside only vertically, fits no such division and stays.
    const PiDRect in_picture{22.5, 15, 67.5, 60};
    const PiDRect damaged{0.25, 15, 0.75, 60};
    const PiDRect inside{0.1, 0.1, 0.3, 0.4};
    for (const auto& [saved, read] :
         {std::pair{in_picture, on_canvas}, std::pair{damaged, damaged}, std::pair{inside, inside}}) {
        // Written straight into the layer, since `SetMenuSubpicture` would place it correctly. The
        // overlay itself is still the one set in the last round of the loop.
        placed.SetRect(saved);
        FitBackgroundSubpictures(root_);
        EXPECT_EQ(placed.GetRect(), read);
    }
}

TEST_F(MenuEditorTest, MenusAndProgramChainsFindEachOther) {
    EXPECT_FALSE(GetFirstMenu(root_).IsValid());
    EXPECT_FALSE(GetPGCForMenu(menu_).IsValid());
    EXPECT_FALSE(GetMenuForPGC(root_.AddNewPGC()).IsValid());

    const PGCEditor pgc = AddMenuPGC(entry_);
    // Two chains now play the same menu, and the lookup from the menu must return the first.
    AddMenuPGC(entry_);
    EXPECT_FALSE(GetMenuForPGC(AddMenuPGC(root_.AddSF())).IsValid());
    EXPECT_FALSE(GetPGCForMenu({}).IsValid());
    EXPECT_EQ(GetFirstMenu(root_), menu_);
    EXPECT_EQ(GetPGCForMenu(menu_), pgc);
    // Chains are counted here, not menus: the three made by `AddMenuPGC` count, including the one
    // whose entry is no menu. The plain chain added at the start doesn't.
    EXPECT_EQ(GetMenuCount(root_), 3u);
}

TEST_F(MenuEditorTest, AssignmentClonesTheArtworkAndReplacingHandsItBack) {
    struct Artwork : ZizovavImageContainer {
        std::unique_ptr<ZizovavImageContainer> Clone() const override { return std::make_unique<Artwork>(); }
    };
    // The menu takes ownership and hands back what it held before, which is nothing the first
    // time.
    EXPECT_EQ(menu_.SetZizovavImage(std::make_unique<Artwork>()), nullptr);
    const ZizovavImageContainer* const artwork = menu_.GetZizovavImage();

    AVTree copy;
    // Assigning a tree clones the artwork. Sharing the pointer would leave two owners for one
    // object.
    copy = *menu_.Tree();
    EXPECT_THAT(MenuEditor(EditorEmbryo::ForRoot(&copy)).GetZizovavImage(),
                testing::AllOf(testing::NotNull(), testing::Ne(artwork)));
    EXPECT_EQ(menu_.SetZizovavImage(nullptr).get(), artwork);
}

TEST_F(MenuEditorTest, HiddenLayersAndColorSetsAreFoundByNumber) {
    const InvisibleLayerIDArray hidden = menu_.GetInvisibleLayerIDArray();
    // An ID may be stored twice, and erasing removes one occurrence: 7 is still there, 8 is gone,
    // and erasing the absent 9 does nothing.
    for (const std::uint32_t id : {7, 8, 7}) hidden.AddID(id);
    for (const std::uint32_t id : {7, 8, 9}) hidden.EraseID(id);
    EXPECT_TRUE(hidden.IsIDPresent(7));
    EXPECT_FALSE(hidden.IsIDPresent(8));

    const ColorInfoEditor colors = menu_.GetColorInfo();
    EXPECT_EQ(colors.GetHLIButtonColor(2).Name(), "buttonColor2");
    EXPECT_FALSE(colors.GetHLIButtonColor(4).IsValid());
    // A number that names no set leaves the given editor as it was.
    Stream::HLIButtonColorEditor chosen = colors.GetHLIButtonColor1();
    // The addresses are compared to show that the given editor itself comes back.
    for (const std::int32_t number : {0, 4}) EXPECT_EQ(&colors.GetHLIButtonColor(number, chosen), &chosen);
    EXPECT_EQ(chosen.Name(), "buttonColor1");
    EXPECT_EQ(colors.GetHLIButtonColor(3, chosen).Name(), "buttonColor3");
}

}  // namespace
