/*
 * Builds one moving menu through MotionMenuMgr and checks the result in the manager's counters, in
 * the menu's compiled flag and in the file on disk. A build starts with Initialize and
 * SetCurrentMotionMenu; the first Run prepares the menu, and further Run calls, each after
 * WaitForSources, carry it on until IsBuilding turns false. The pumping loops stop after 10,000
 * steps, so a build that makes no progress ends in a failed expectation. Other tests disturb that
 * path by suspending, aborting, changing the frame size or taking the encoder away.
 */
#include "macros/menus/motion/motion_menu_mgr.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "core/util/tickler.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "macros/menus/motion/motion_menu.h"
#include "macros/project/project_folders.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "render/compositor/compositor_mgr.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/foreign_media.h"
#include "support/moving_menu.h"

namespace {

using MotionMenu::MotionMenuMgr;
using MotionMenu::PluginEncoderRegistry;

// Initialises itself on construction, so a fixture can hold it as a plain member and have it ready
// before the members declared after it.
struct InitializedManager : DidedCompositor::CompositorMgr {
    InitializedManager() { Initialize(); }
};

/// The manager under test, with its protected steps in reach.
struct TestedMgr : MotionMenuMgr {
    using MotionMenuMgr::GetCompositorPtr;
};

/// A PAL project of one 4-second title, and a 2-second menu whose background is that title's moving video.
class MotionMenuMgrTest : public testing::Test {
protected:
    // Googletest runs this once, before the first fixture of the suite is constructed, so the
    // filters are in the catalog by the time a test opens a source.
    static void SetUpTestSuite() {
        DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
        DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    }

    // The editors returned by AddMovingMenu belong to the same project, so what the manager
    // changes through pgc_ and menu_ is what the tests read back.
    MotionMenuMgrTest() : title_(project_.AddTitle({.seconds = 4})) {
        const test::MovingMenu made = test::AddMovingMenu(project_, title_);
        entry_ = made.entry;
        pgc_ = made.pgc;
        menu_ = made.menu;
    }

    // Has to give the very name the manager writes: the menu's name "Moving" and its session
    // file's name both go into it. One test also plants a file here before building.
    std::string VideoPath() const {
        return ZREditorMacros::GetMenusDirectory(project_.Root()).FullPath() + "/Video_Moving_" +
               entry_.Name() + ".mpg";
    }

    // Declaration order matters. The compositors are constructed before the project and destroyed
    // after it, and title_ is made from project_, which therefore has to come first.
    InitializedManager compositors_;
    test::AuthoredProject project_;
    PGCEditor title_;
    PGCEditor pgc_;
    SFEditor entry_;
    MenuCore::MenuEditor menu_;
};

TEST_F(MotionMenuMgrTest, BuildsTheMenuIntoItsOwnVideoAndCompilesIt) {
    TestedMgr manager;
    EXPECT_TRUE(manager.IsSuspended()) << "a new manager is suspended until resumed";
    manager.Initialize();
    EXPECT_EQ(manager.GetCurrentProgress(), 0.0);
    manager.SetCurrentMotionMenu(pgc_, menu_);
    EXPECT_TRUE(manager.IsCurrentMenu("Moving"));
    // Choosing the menu does not prepare it; that waits for the first Run.
    EXPECT_FALSE(manager.IsInitialized());

    manager.Run();  // prepares
    ASSERT_TRUE(manager.IsInitialized());
    // Two seconds at PAL's 25 frames a second make 50 frames. The same 50 is expected later as
    // frames encoded and as packets in the file.
    EXPECT_EQ(manager.GetFramesInMenu(), 50u);
    EXPECT_EQ(manager.GetCurrentProgress(), 0.0);
    int steps = 0;
    while (manager.IsBuilding() && steps++ < 10'000) {
        manager.WaitForSources();
        manager.Run();
    }
    // The loop also ends when its steps run out, so this tells a finished build from a stalled one
    // before the results are read.
    ASSERT_FALSE(manager.IsBuilding());
    EXPECT_TRUE(manager.IsCurrentMenuFinished());
    EXPECT_EQ(manager.GetFramesEncoded(), 50u);
    EXPECT_DOUBLE_EQ(manager.GetCurrentProgress(), 1.0);
    EXPECT_TRUE(menu_.GetIsCompiled());
    EXPECT_DOUBLE_EQ(menu_.GetMotionDuration(), 2.0);
    // It plays its own video, not the moving source.
    const SegmentEditor video = pgc_.GetFirstVideoTrack().GetFirstSegment();
    EXPECT_EQ(video.GetSegmentStreamRef().GetSFRef(), entry_.Name());
    EXPECT_EQ(video.GetSegmentStreamRef().GetStreamID(), 1u);

    // The second argument asks for the packets too, which are counted below; the frame size test
    // needs only the stream's entries and passes false.
    const std::map<std::string, std::string> probe = test::Probe(VideoPath(), true);
    EXPECT_EQ(probe.at("streams.stream.0.codec_name"), "mpeg2video");
    EXPECT_EQ(probe.at("streams.stream.0.width"), "720");
    EXPECT_EQ(probe.at("streams.stream.0.height"), "576");
    int packets = 0;
    // Each packet has one codec_type key, so adding up the matches counts packets. The prefix
    // leaves out the stream's own codec_type.
    for (const auto& [key, value] : probe)
        packets += key.ends_with(".codec_type") && key.starts_with("packets.");
    EXPECT_EQ(packets, 50);
    // The partial file must be gone once the build is done, leaving only the video under its final
    // name.
    EXPECT_FALSE(FileSpec(MotionMenuMgr::GetPartialPath(FileSpec(VideoPath()))).Exists());

    // The menu's session now holds the video, then its subpicture and highlight.
    BasicSessionFileMgr session(project_.Root(), entry_.Name(), 0);
    EXPECT_EQ(session.GetStreamCount(), 3u);
    EXPECT_NEAR(session.GetStreamByIndex(0).Duration(), 2.0, 0.05);
}

TEST_F(MotionMenuMgrTest, AMenuComposedInAnotherFrameIsEncodedAtThePresetsSize) {
    // Narrows the project's source width to 352 before the manager prepares, so the composed width
    // and the encoded width differ and cannot be mistaken for each other.
    project_.Root().GetTranscodeParams().SetSrcHDim(352);
    TestedMgr manager;
    manager.Initialize();
    manager.SetCurrentMotionMenu(pgc_, menu_);
    manager.Run();
    ASSERT_TRUE(manager.IsInitialized());
    EXPECT_EQ(manager.GetCurrentCompositor()->GetDestWidth(), 352u);
    EXPECT_EQ(manager.GetCurrentCompositor()->GetOutputWidth(), 720);
    for (int steps = 0; manager.IsBuilding() && steps < 10'000; ++steps) {
        manager.WaitForSources();
        manager.Run();
    }
    ASSERT_TRUE(menu_.GetIsCompiled());
    const std::map<std::string, std::string> probe = test::Probe(VideoPath(), false);
    EXPECT_EQ(probe.at("streams.stream.0.width"), "720");
    EXPECT_EQ(probe.at("streams.stream.0.height"), "576");
}

TEST_F(MotionMenuMgrTest, BuildingAllMenusLeavesTheManagerSuspendedAndALaterBuildRunsAllTheSame) {
    TestedMgr manager;
    manager.Initialize();
    // The manager is not passed in, yet the checks after this look at what the call leaves in it:
    // suspended, with neither a tickler nor a compositor.
    MotionMenu::BuildAllMotionMenus(project_.Root(), Tickler());
    EXPECT_TRUE(menu_.GetIsCompiled());
    EXPECT_TRUE(manager.IsSuspended());
    EXPECT_EQ(manager.GetTickler(), nullptr);
    EXPECT_EQ(manager.GetCurrentCompositor(), nullptr);

    // Suspension only holds back the sources of a menu being built; the next build is not held back.
    menu_.SetIsCompiled(false);
    // The flag had to be cleared first, since a compiled menu is not collected for building.
    MotionMenu::BuildAllMotionMenus(project_.Root(), Tickler());
    EXPECT_TRUE(menu_.GetIsCompiled());
    EXPECT_TRUE(manager.IsSuspended());
    EXPECT_EQ(FileSpec(VideoPath()).Exists(), true);
}

TEST_F(MotionMenuMgrTest, AMenuSuspendedWhileItBuildsGoesOnWhenPumped) {
    TestedMgr manager;
    manager.Initialize();
    // A new manager is already suspended once, so a single Resume is enough to release it.
    manager.Resume();
    EXPECT_FALSE(manager.IsSuspended());
    manager.SetCurrentMotionMenu(pgc_, menu_);
    manager.Run();
    // Stops at 10 or more of the 50 frames, so that the suspension falls in the middle of the
    // build.
    for (int steps = 0; manager.GetFramesEncoded() < 10 && steps < 10'000; ++steps) {
        manager.WaitForSources();
        manager.Run();
    }
    manager.Suspend();  // pauses the sources' graphs
    manager.Suspend();  // nests
    manager.Resume();
    // Suspensions are counted: two Suspend calls and one Resume leave one outstanding. The loop
    // below must still reach 50 frames in that state.
    EXPECT_TRUE(manager.IsSuspended());
    for (int steps = 0; manager.IsBuilding() && steps < 10'000; ++steps) {
        manager.WaitForSources();
        manager.Run();
    }
    EXPECT_TRUE(menu_.GetIsCompiled());
    EXPECT_EQ(manager.GetFramesEncoded(), 50u);
}

TEST_F(MotionMenuMgrTest, AnEncoderThatCannotOpenFailsTheBuildAndKeepsTheLastVideo) {
    const std::string kept = "the last build's video";
    {
        // Stands in for an earlier build's result. The text is 22 bytes long, and the size check
        // at the end expects those 22 bytes to be there still.
        std::FILE* file = std::fopen(VideoPath().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(kept.c_str(), file);
        std::fclose(file);
    }
    PluginEncoderRegistry refusing;
    refusing.SetMPEGVideoEncoder({});
    // Set hands back the registry it replaces. It is kept because `refusing` is a local, and the
    // pointer to it must not stay registered after the test.
    PluginEncoderRegistry* const previous = PluginEncoderRegistry::Set(&refusing);
    TestedMgr manager;
    manager.Initialize();
    manager.SetCurrentMotionMenu(pgc_, menu_);
    EXPECT_QK_X(manager.Run(), msg::kNotInitialized.code);
    PluginEncoderRegistry::Set(nullptr);
    // Having no registry is a different failure from having one with an empty encoder, hence the
    // different code.
    EXPECT_QK_X(manager.Run(), 1) << "without a registry nothing is built";
    PluginEncoderRegistry::Set(previous);

    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_FALSE(menu_.GetIsCompiled());
    EXPECT_EQ(FileSpec(VideoPath()).FileSize(), static_cast<std::int64_t>(kept.size()));
    EXPECT_FALSE(FileSpec(MotionMenuMgr::GetPartialPath(FileSpec(VideoPath()))).Exists());
}

TEST_F(MotionMenuMgrTest, KeepsCompositorsByIDAndRestartsAChangedMenu) {
    TestedMgr manager;
    manager.Initialize();
    EXPECT_EQ(manager.CreateCompositor(), 1u);
    EXPECT_EQ(manager.CreateCompositor(), 2u);
    manager.GetCompositorPtr(2)->SetPGCName("Other");
    // An unknown ID throws; it does not return null. The same check on ID 2 below therefore shows
    // that the compositor has been destroyed.
    EXPECT_QK_X(manager.GetCompositorPtr(9), 1);
    manager.DestroyMotionMenu("Other");
    EXPECT_QK_X(manager.GetCompositorPtr(2), 1);
    EXPECT_QK_X(manager.IsCurrentMenuFinished(), 1);
    manager.Run();  // no current menu: nothing happens

    manager.SetCurrentMotionMenu(pgc_, menu_);
    // Compositor 2 is gone and only 1 is left, yet the next ID is 3: numbering goes on from the
    // last one given out.
    EXPECT_EQ(manager.GetCurrentCompositor()->GetID(), 3u) << "IDs are not reused";
    manager.AbortMotionMenu("Moving");
    EXPECT_FALSE(manager.GetCurrentCompositor()->IsRestartRequested()) << "not prepared yet";
    manager.Run();
    ASSERT_TRUE(manager.IsInitialized());
    // Now that the menu is prepared, the abort is a request that the next Run carries out and
    // clears. The menu stays current, so its compositor can still be asked afterwards.
    manager.AbortMotionMenu("Moving");
    manager.Run();  // aborts, back to unprepared
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_FALSE(manager.GetCurrentCompositor()->IsRestartRequested());
    EXPECT_FALSE(menu_.GetIsCompiled());
    manager.DestroyMotionMenu("Moving");
    EXPECT_EQ(manager.GetCurrentCompositor(), nullptr);
}

}  // namespace
