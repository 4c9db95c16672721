/*
 * Checks the functions around a motion menu build: which menus count as moving, where each item's
 * moving picture comes from, and how a menu's program chain is timed once it moves or stands still
 * again. The fixture makes menus on demand over one title, and the tests then switch flags, jumps
 * or layers and ask again. Answers are expected to follow the project's present state, so the
 * order of the changes within a test matters. No video is encoded here; the build functions are
 * called only where they have nothing to do.
 */
#include "macros/menus/motion/motion_menu.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/media/stream_class.h"
#include "core/util/tickler.h"
#include "macros/menus/menu_ending.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/values/sub_rect_editor.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "schema/deduva/stream_ref.h"
#include "schema/menu_core/hli_layer.h"
#include "schema/menu_core/image_layer.h"
#include "schema/menu_core/thumb_layer.h"
#include "support/authored_project.h"
#include "support/errors.h"

namespace {

using namespace MotionMenu;
using Item = MenuCore::MenuItemEditor;
using ZevavZR::eStillTimeFlavor;

// Cancelled from construction on, so a build that is given it finds the cancellation at its first
// look.
struct CancelledTickle : TickleImplBase {
    CancelledTickle() { SetCancelled(); }
    void Tickle() override {}
    void Tickle(double) override {}
    void Message(const std::u16string&) override {}
};

/// A PAL project of one 4-second title with a chapter at 2 s, and menus whose background is that title's
/// video or nothing.
class MotionMenuTest : public testing::Test {
protected:
    // Remembers which session file and stream hold the title's video, so that AddMenu can use the
    // same clip as a background.
    MotionMenuTest() : title_(project_.AddTitle({.seconds = 4}, {2.0})) {
        const SegmentEditor video = title_.GetFirstVideoSegment();
        clip_ = {video.GetSegmentStreamRef().GetSFRef(), video.GetSegmentStreamRef().GetStreamID()};
    }

    struct Menu {
        PGCEditor pgc;
        MenuCore::MenuEditor menu;
    };

    // Makes a menu with its own session file and a video, a highlight and a subpicture track. With
    // `moving_background` false it has no background and no motion flags, and a test can add
    // motion by other means.
    Menu AddMenu(const std::string& name, bool moving_background) const {
        const ZREditor& root = project_.Root();
        const SFEditor entry = root.AddSF();
        entry.SetSFType(SFType::Menu);
        Menu made{root.GetPGCArray().Append(name), entry.GetMenuEditor()};
        made.menu.Setup();
        made.pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        made.pgc.InsertEntryPoint(0);
        for (const ETrackType type : {ETrackType::Video, ETrackType::Highlight, ETrackType::Subpicture}) {
            const SegmentEditor segment = made.pgc.AddTrack(type).AddSegment();
            segment.GetSegmentStreamRef().SetSFRef(entry.Name());
            // One second is only a starting length. The update tests expect other values, such as
            // 10 seconds, so a segment that was not updated shows.
            segment.SetPGCRelativePlayTime(1);
        }
        if (moving_background) {
            made.menu.ChangeBackground(clip_.sf_name, clip_.stream_id, 0, true);
            // The background's motion and the menu's motion flag are separate switches. A later
            // test turns them off one at a time and gets different results.
            made.menu.EnableMotionBackground(true);
            made.menu.SetVorodo_MotionMenu(true);
        }
        return made;
    }

    // The item covers the middle of the frame, from 0.25 to 0.25 + 0.5 = 0.75 each way. The jump
    // command decides what the thumbnail plays, so changing the target changes whether it moves.
    Item AddThumbnail(const Menu& menu, const JumpDestination& to) const {
        const Item item = menu.menu.GetMenuItemArray().Append();
        item.SetNormalisedBounds({PiFPoint{0.25, 0.25}, PiFSize(0.5, 0.5)});
        item.GetThumbLayer().SetOn(true);
        item.GetThumbLayer().SetIsMotion(true);
        item.GetThumbLayer().GetThumbRect().SetRect(BasisRect::kUnityDoubleRect);
        SetJumpAnywhere(item.GetHLILayer().GetHLICommandArray().Append(), to);
        return item;
    }

    // Entry points are indexed from zero, and the chapter at 2 s is the title's last one.
    EntryPointEditor Chapter2() const { return title_.GetEntryPoint(title_.GetEPCount() - 1); }

    // project_ has to stay ahead of title_, which is created from it in the constructor's
    // initialiser list.
    test::AuthoredProject project_;
    PGCEditor title_;
    StreamReference clip_;
};

TEST_F(MotionMenuTest, CollectsTheUncompiledMenusThatMove) {
    const Menu still = AddMenu("Still", false);
    const Menu moving = AddMenu("Moving", true);
    const Menu buttons = AddMenu("Buttons", false);
    // This menu has no moving background, so its motion has to come from the thumbnail added
    // below.
    buttons.menu.SetVorodo_MotionMenu(true);
    buttons.menu.SetVorodo_AnimateButtons(true);
    const Item thumbnail = AddThumbnail(buttons, {title_.Name(), Chapter2().Name()});

    // A title is not a menu, however much its video moves.
    EXPECT_FALSE(IsVideoMotionMenu(title_));
    EXPECT_FALSE(IsVideoMotionMenu(still.pgc));
    EXPECT_TRUE(IsVideoMotionMenu(moving.pgc));
    EXPECT_TRUE(IsVideoMotionMenu(buttons.pgc));
    // Collects afresh on each call, so later calls see the changes made in between.
    const auto names = [&] {
        std::vector<std::string> found;
        for (const PGCEditor& pgc : CollectMotionMenus(project_.Root())) found.push_back(pgc.Name());
        return found;
    };
    // The order is that in which the menus were added to the project.
    EXPECT_EQ(names(), (std::vector<std::string>{"Moving", "Buttons"}));

    // A thumbnail that leads nowhere, or one that does not move, moves no menu.
    SetJumpAnywhere(thumbnail.GetHLILayer().GetHLICommandArray().Get(0), {"nowhere", ""});
    EXPECT_FALSE(IsVideoMotionMenu(buttons.pgc));
    moving.menu.SetIsCompiled(true);
    // One menu is now compiled and the other no longer moves, which leaves nothing to collect.
    EXPECT_TRUE(names().empty());

    // A default-constructed editor stands for no project, and is refused instead of giving an
    // empty list.
    EXPECT_QK_X(CollectMotionMenus(ZREditor()), msg::kNotInitialized);
}

TEST_F(MotionMenuTest, AMotionMenuLoopsItsVideoAndAStillMenuHoldsAgain) {
    const Menu moving = AddMenu("Moving", true);
    moving.menu.SetMotionDuration(10.0);
    // Turns the segment made by AddMenu into the menu's own video: renamed, given the MPEG class
    // and stretched from 1 to 10 seconds.
    UpdateMotionMenuPGC(moving.pgc, moving.menu, true);
    const SegmentEditor video = moving.pgc.GetFirstVideoSegment();
    EXPECT_EQ(video.GetStreamName(), "MotionMenu");
    EXPECT_EQ(video.GetStreamClassType(), Stream::eStreamClassMPEGMap);
    EXPECT_EQ(video.GetPGCRelativeStartTime(), 0.0);
    EXPECT_EQ(video.GetPGCRelativePlayTime(), 10.0);
    EXPECT_EQ(ZevavZR::GetMenuStillTime(moving.pgc).flavor, eStillTimeFlavor::None);
    EXPECT_TRUE(ZevavZR::GetIsMenuLoopSet(moving.pgc));
    const SegmentEditor highlight = moving.pgc.GetFirstTrackOfType(ETrackType::Highlight).GetFirstSegment();
    // The highlight is stretched along with the video, so the buttons last for the whole loop.
    EXPECT_EQ(highlight.GetPGCRelativeEndTime(), 10.0);

    // Without a duration of its own it plays its background once.
    moving.menu.SetMotionDuration(0.0);
    UpdateMotionMenuPGC(moving.pgc, moving.menu, true);
    EXPECT_NEAR(video.GetPGCRelativePlayTime(), GetMotionBackgroundDuration(moving.pgc), 1e-9);
    // Guards the comparison above, which would also hold if both durations were zero.
    EXPECT_GT(video.GetPGCRelativePlayTime(), 3.9);

    // Once still, it holds its picture, unless its chain still plays motion.
    moving.menu.EnableMotionBackground(false);
    UpdateMotionMenuPGC(moving.pgc, moving.menu, true);
    // The background has stopped, but the menu's motion flag is still set, and that alone keeps
    // the loop.
    EXPECT_TRUE(ZevavZR::GetIsMenuLoopSet(moving.pgc));
    moving.menu.SetVorodo_MotionMenu(false);
    UpdateMotionMenuPGC(moving.pgc, moving.menu, false);
    // With the last argument false, the loop survives even though the menu itself no longer moves.
    // Only the next call, with true, drops it and sets an infinite still.
    EXPECT_TRUE(ZevavZR::GetIsMenuLoopSet(moving.pgc));
    UpdateMotionMenuPGC(moving.pgc, moving.menu, true);
    EXPECT_FALSE(ZevavZR::GetIsMenuLoopSet(moving.pgc));
    EXPECT_EQ(ZevavZR::GetMenuStillTime(moving.pgc).flavor, eStillTimeFlavor::Infinite);
}

TEST_F(MotionMenuTest, FindsWhereEachMovingPictureComesFrom) {
    const Menu moving = AddMenu("Moving", true);
    EXPECT_NEAR(GetMotionBackgroundDuration(moving.pgc), 4.0, 0.05);
    EXPECT_EQ(GetMotionBackgroundDuration(AddMenu("Still", false).pgc), 0.0);

    const PiSize frame = GetMenuFrameSize(project_.Root());
    MotionSourceInfo background;
    ASSERT_TRUE(GetItemMotionSource(moving.menu.GetBackground(), background));
    // Bounds are in pixels of the menu frame, and a background fills all of it.
    EXPECT_EQ(background.bounds, PiFRect(0, 0, frame.width, frame.height));
    EXPECT_EQ(background.start, 0.0);
    EXPECT_NEAR(background.end, 4.0, 0.05);
    EXPECT_THAT(background.file.FullPath(), testing::EndsWith("clip1.mpg"));
    // The clip is a single file, so the source is given by its path and not by a stream of several
    // parts.
    EXPECT_EQ(background.multi_file_stream, nullptr);

    // A thumbnail plays its chapter from the picture the user chose, unless the user placed it.
    const Item thumbnail = AddThumbnail(moving, {title_.Name(), Chapter2().Name()});
    thumbnail.GetThumbLayer().SetStreamPos(0.5);
    MotionSourceInfo chapter;
    ASSERT_TRUE(GetItemMotionSource(thumbnail, chapter));
    EXPECT_EQ(chapter.item_name, thumbnail.Name());
    // Stream times: the chapter starts at the picture nearest 2 s that can start one.
    const double chapter_start =
        title_.GetFirstVideoSegment().GetESRelativeStart() + Chapter2().GetPGCRelativeTime();
    // The chosen position counts from the chapter, not from the title: a chapter at 2.0 s with a
    // position of 0.5 starts at 2.5 s, plus wherever the stream's own times begin.
    EXPECT_NEAR(chapter.start, chapter_start + 0.5, 0.001);
    // The thumbnail plays on to the end of the title's video, just where the background ends.
    EXPECT_NEAR(chapter.end, background.end, 0.05);
    // The normalised bounds scaled to the frame: at 720 by 576 they run from (180, 144) to (540,
    // 432).
    EXPECT_EQ(chapter.bounds,
              PiFRect(frame.width / 4, frame.height / 4, 3 * frame.width / 4, 3 * frame.height / 4));
    thumbnail.GetThumbLayer().SetUserEditedSreamPos(true);
    ASSERT_TRUE(GetItemMotionSource(thumbnail, chapter));
    // The position is still 0.5 but no longer counts once the flag is set, so the picture starts
    // at the chapter itself.
    EXPECT_NEAR(chapter.start, chapter_start, 0.001);

    // No moving picture: disabled, an image that does not move over a moving thumbnail, a link to a menu.
    MotionSourceInfo none;
    thumbnail.GetImageLayer().SetOn(true);
    // The still image takes precedence over the thumbnail, whose own motion is left on. Turning
    // the image off again makes the jump the only reason for the next refusal.
    EXPECT_FALSE(GetItemMotionSource(thumbnail, none));
    thumbnail.GetImageLayer().SetOn(false);
    SetJumpAnywhere(thumbnail.GetHLILayer().GetHLICommandArray().Get(0), {moving.pgc.Name(), ""});
    EXPECT_FALSE(GetItemMotionSource(thumbnail, none));
    moving.menu.GetBackground().SetDisabled(true);
    EXPECT_FALSE(GetItemMotionSource(moving.menu.GetBackground(), none));
}

TEST_F(MotionMenuTest, NothingIsBuiltForACompiledMenuOrACancelledBuild) {
    const Menu moving = AddMenu("Moving", true);
    // The Tickler is given this object's address, so it has to outlive the call below.
    CancelledTickle cancelled;
    BuildAllMotionMenus(project_.Root(), Tickler(&cancelled));
    EXPECT_FALSE(moving.menu.GetIsCompiled());
    moving.menu.SetIsCompiled(true);
    // These last two calls carry no expectation: they pass by returning without an exception. The
    // flag is set by hand, with no video built, so it alone marks the menu as done.
    BuildMotionMenu(moving.pgc, moving.menu, Tickler());
    BuildAllMotionMenus(project_.Root(), Tickler());
}

}  // namespace
