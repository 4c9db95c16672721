/*
 * Runs the motion menu compositor over a real project and examines the frames it emits, its
 * sources and its restart counters. The order of calls is SetEditors, Setup, the capture frame
 * rate, Prepare, then Process again and again until the menu's frames are out. Frames reach the
 * fixture's list through the compositor's output connection, while drawing uses a private copy of
 * the project. Finish and Abort both let go of the sources.
 */
#include "macros/menus/motion/motion_menu_compositor.h"

#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "model/menus/model/menu_item_array.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "render/compositor/compositor_mgr.h"
#include "schema/deduva/stream_ref.h"
#include "schema/menu_core/image_layer.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/moving_menu.h"

namespace {

using MotionMenu::MotionMenuCompositor;

// Initializing in the constructor lets the manager be a plain fixture member that is ready before
// the members declared after it are built.
struct InitializedManager : DidedCompositor::CompositorMgr {
    InitializedManager() { Initialize(); }
};

/// A PAL project of one 4-second title, and a menu whose background is that title's moving video.
class MotionCompositorTest : public testing::Test {
protected:
    // The filter catalogue is one shared instance, so the filters are registered once for the
    // suite and not for each test.
    static void SetUpTestSuite() {
        DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
        DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    }

    MotionCompositorTest() : title_(project_.AddTitle({.seconds = 4})) {
        const test::MovingMenu made = test::AddMovingMenu(project_, title_);
        pgc_ = made.pgc;
        menu_ = made.menu;
    }

    /// Emits frames until the menu's last one, waiting for the sources' pictures between the steps as a build
    /// does: a step only takes what the sources have ready, and how many steps that takes depends on their
    /// speed.
    void Run(MotionMenuCompositor& compositor) {
        compositor.GetOutput().SetConnection(&frames_);
        // The step limit keeps a source that never delivers from hanging the test: the loop ends
        // and the caller's check of the frame count fails.
        for (int step = 0; step < 100'000 && frames_.size() < compositor.GetFramesInEdit(); ++step) {
            compositor.WaitForSources();
            compositor.Process(DidedPipes::OpenTickler(), 1);
        }
    }

    // The declaration order matters. The manager is initialized before the project exists and
    // outlives it, and the title is created from the project, so it has to come after it.
    InitializedManager manager_;
    test::AuthoredProject project_;
    PGCEditor title_;
    PGCEditor pgc_;
    MenuCore::MenuEditor menu_;
    DidedPipes::Frames frames_;
};

TEST_F(MotionCompositorTest, EmitsEachFrameOfTheMenuFromAPrivateCopy) {
    MotionMenuCompositor compositor(7);
    compositor.SetEditors(menu_, pgc_, true, false);
    EXPECT_TRUE(compositor.HasMenu());
    compositor.Setup();
    EXPECT_EQ(compositor.GetReaderName(), "MotionMenuCompositor");
    ASSERT_EQ(compositor.GetSources().size(), 1u);
    // The reader belongs to the compositor's sources, which Finish empties, so this reference must
    // not be used after that call.
    const MotionMenu::MotionMenuInputReader& reader = *compositor.GetSources().front().reader;
    EXPECT_EQ(reader.GetOutputWidth(), 720);
    EXPECT_EQ(reader.GetOutputHeight(), 576);
    // 1.6 s rounds to 2; the 4 s background is longer, so it plays once, for the menu's length.
    EXPECT_EQ(compositor.GetEditEnd(), 2.0);
    EXPECT_EQ(reader.GetEditEnd(), 2.0);
    EXPECT_FALSE(reader.IsLoopingEnabled());

    compositor.SetCaptureFrameRate(25);
    compositor.Prepare();
    Run(compositor);
    // The menu's 2 s at 25 frames a second make 50 frames.
    ASSERT_EQ(frames_.size(), 50u);
    std::uint32_t number = 0;
    for (const auto& frame : frames_) {
        ASSERT_EQ(frame->GetFrameNumber(), number++);
        ASSERT_EQ(frame->GetPicture()->GetWidth(), 720);
        ASSERT_EQ(frame->GetPicture()->GetHeight(), 576);
        ASSERT_EQ(frame->GetPicture()->GetDepth(), 24);
    }
    // The background moves: the first and the last frame differ.
    const WinPIPixmap& first = *frames_.front()->GetPicture();
    const WinPIPixmap& last = *frames_.back()->GetPicture();
    int differing = 0;
    // Every 16th pixel each way gives 36 lines of 45 points, 1620 in all. RowOfLine turns a line
    // counted from the top into a stored row, so the comparison does not depend on which way up
    // the pictures are kept.
    for (std::int32_t y = 0; y < 576; y += 16) {
        for (std::int32_t x = 0; x < 720; x += 16) {
            const PixelColor a = first.GetRGB(first.RowOfLine(y), x);
            const PixelColor b = last.GetRGB(last.RowOfLine(y), x);
            differing += a.red != b.red || a.green != b.green || a.blue != b.blue;
        }
    }
    EXPECT_GT(differing, 10);
    EXPECT_EQ(compositor.Process(DidedPipes::OpenTickler(), 1), 0) << "no frame past the menu's end";

    // Only the copy was drawn from; a compiled copy emits nothing more.
    EXPECT_NE(compositor.GetPrivateProject().Tree(), project_.Root().Tree());
    EXPECT_FALSE(menu_.GetIsCompiled());
    compositor.GetPrivateMenu().SetIsCompiled(true);
    EXPECT_EQ(compositor.Process(DidedPipes::OpenTickler(), 1), 0);
    EXPECT_FALSE(menu_.GetIsCompiled());
    compositor.Finish();
    EXPECT_TRUE(compositor.GetSources().empty());
}

TEST_F(MotionCompositorTest, AFrameOfAnotherSizeIsStretchedToThePicturesHandedOn) {
    // Composed at half width, handed on at the encoder's full width.
    project_.Root().GetTranscodeParams().SetSrcHDim(352);
    MotionMenuCompositor compositor(11);
    compositor.SetEditors(menu_, pgc_, true, false);
    compositor.Setup();
    EXPECT_EQ(compositor.GetOutputWidth(), 352) << "the menu's own frame until asked for another";
    EXPECT_EQ(compositor.GetSources().front().reader->GetOutputWidth(), 352);
    // This changes the size of the pictures handed on, not the size drawn: the current frame is
    // still 352 wide below.
    compositor.SetOutputSize(720, 576);
    compositor.SetCaptureFrameRate(25);
    compositor.Prepare();
    compositor.GetOutput().SetConnection(&frames_);
    // The loop stops at the first emitted frame, so that the compositor's current frame is still
    // the drawing from which that picture was stretched.
    for (int step = 0; step < 100'000 && frames_.empty(); ++step)
        compositor.Process(DidedPipes::OpenTickler(), 1);
    ASSERT_EQ(frames_.size(), 1u);

    const WinPIPixmap& handed = *frames_.front()->GetPicture();
    ASSERT_EQ(handed.GetWidth(), 720);
    ASSERT_EQ(handed.GetHeight(), 576);
    const std::unique_ptr<WinPIPixmap> drawn = compositor.GetCurrentFrame();
    ASSERT_EQ(drawn->GetWidth(), 352);
    // Each drawn column lands about twice as far along, the right half included.
    int compared = 0;
    int far_off = 0;
    // The grid has 18 lines of 43 columns, 774 points, of which fewer than 77 may be far off.
    // Column 4 is compared with 4 * 720 / 352 = 8 and column 340 with 695. A summed difference of
    // up to 60 over the three colours is allowed for the stretching.
    for (std::int32_t y = 8; y < 576; y += 32) {
        for (std::int32_t x = 4; x < 348; x += 8) {
            const PixelColor a = drawn->GetRGB(drawn->RowOfLine(y), x);
            const PixelColor b = handed.GetRGB(handed.RowOfLine(y), x * 720 / 352);
            ++compared;
            far_off += std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 60;
        }
    }
    EXPECT_LT(far_off, compared / 10) << far_off << " of " << compared;
}

TEST_F(MotionCompositorTest, AShortSourceLoopsAndAMissingPictureListAsksForARestart) {
    // 29.6 s rounds to 30, far longer than the 4 s source, so the reader keeps its own end and
    // loops to fill the menu.
    menu_.SetMotionDuration(29.6);
    MotionMenuCompositor compositor(8);
    compositor.SetEditors(menu_, pgc_, true, false);
    compositor.Setup();
    EXPECT_EQ(compositor.GetEditEnd(), 30.0);
    const MotionMenu::MotionMenuInputReader& reader = *compositor.GetSources().front().reader;
    EXPECT_NEAR(reader.GetEditEnd(), 4.0, 0.05);
    EXPECT_TRUE(reader.IsLoopingEnabled());

    compositor.SetCaptureFrameRate(25);
    compositor.Prepare();
    EXPECT_EQ(compositor.GetFramesInEdit(), 750u);
    // The step returns 1, not the 0 seen after a menu's last frame, and leaves a restart
    // requested. Abort then clears the request, drops the sources and counts one restart.
    EXPECT_EQ(compositor.Process(DidedPipes::OpenTickler(), 1), 1);
    EXPECT_TRUE(compositor.IsRestartRequested());
    compositor.Abort();
    EXPECT_FALSE(compositor.IsRestartRequested());
    EXPECT_TRUE(compositor.GetSources().empty());
    EXPECT_EQ(compositor.GetRestartCount(), 1u);
}

TEST_F(MotionCompositorTest, RoundsPlayTimesAndCountsRestartsWithinBounds) {
    // An exact half goes down, so 29.5 gives 29 while 29.6 gives 30. A time below half a second
    // becomes 0.
    for (const auto& [seconds, whole] : {std::pair{29.5, 29.0}, {29.6, 30.0}, {10.0, 10.0}, {0.4, 0.0}})
        EXPECT_EQ(MotionMenuCompositor::RoundPlayTime(seconds), whole) << seconds;

    // The clock is not passed to the compositor, yet advancing it changes the totals, so it is put
    // in place before the compositor is made.
    platform::ManualClock clock;
    MotionMenuCompositor compositor(9);
    compositor.RequestRestart();
    EXPECT_FALSE(compositor.IsRestartRequested()) << "never set up";
    compositor.Abort();  // the first interval counts from the clock's own start
    // The first Abort's share depends on where the clock starts, so later totals are measured from
    // here.
    const std::uint32_t after_first = compositor.GetRestartTotal();
    clock.Advance(10'000);
    compositor.Abort();
    // An interval of 10,000 adds 15,000 to the total. The much longer one below adds no more than
    // 180,000, which shows the upper bound.
    EXPECT_EQ(compositor.GetRestartTotal() - after_first, 15'000u);
    clock.Advance(2'000'000);
    compositor.Abort();
    EXPECT_EQ(compositor.GetRestartTotal() - after_first, 15'000u + 180'000u);
    // Three calls to Abort count as three restarts even though nothing was set up; the ignored
    // request above adds none.
    EXPECT_EQ(compositor.GetRestartCount(), 3u);

    MotionMenuCompositor unbound(10);
    // Setup needs the editors first, and without SetEditors it fails instead of running with no
    // menu.
    EXPECT_QK_X(unbound.Setup(), msg::kNotInitialized);
}

}  // namespace
