/*
 * Exercises the session managers, which give access to the streams of an entry through a session
 * that they share, and the code around them: the cache, the joined timeline, stream parameters and
 * session writing. Most tests import media into the fixture's entry, open a manager on a stream ID
 * and then step, reload or query it. Two kinds of media serve: a fake movie that cannot be
 * navigated, and a real DVD clip that can. The last tests turn to the files themselves, and check
 * where a write may land and what it leaves behind.
 */
#include <filesystem>

#include "core/errors/general_messages.h"
#include "core/errors/session_messages.h"
#include "core/errors/storage_status.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/highlight/hli_editor.h"
#include "sessions/multi_session_file_accessor.h"
#include "sessions/session_file_io.h"
#include "sessions/session_fixture.h"
#include "sessions/stream_params.h"
#include "sessions/subtitle_import_params.h"
#include "support/overlays.h"
#include "support/shell.h"

namespace {

using SessionFileMgrTest = SessionFixture;

TEST_F(SessionFileMgrTest, ManagersShareASessionAndHoldItOpen) {
    ImportMovie();
    DVDSession(entry).SaveAs(SessionSpec());
    BasicSessionFileMgr manager(entry, 1);
    {
        // While this copy lives, the session has a second holder, so Reload refuses. The scope
        // ends the copy, and the same call succeeds below.
        const BasicSessionFileMgr other = manager;
        EXPECT_EQ(&other.GetSession(), &BasicSessionFileMgr(entry, 0).GetSession());
        EXPECT_FALSE(manager.Reload(1));
    }
    // The remaining manager still holds the session, which is enough to keep it from being
    // removed.
    EXPECT_THROW(RemoveSessionFileFromCache(entry), std::range_error);
    ASSERT_TRUE(manager.Reload(1));

    // The manager keeps its own hold, so it goes on working after the set has lost its session
    // file manager.
    project->GetSFSet().SetSessionFileManager(nullptr);
    EXPECT_EQ(manager.GetStreamByIndex(1).ID(), 2u);

    SessionSpec().Delete();
    // A failed reload does not fall back on the old session: the manager is left without one, and
    // the next access throws.
    EXPECT_FALSE(manager.Reload());
    EXPECT_QK_X(manager.GetStreamCount(), msg::kSessionNotInitialized);
}

TEST_F(SessionFileMgrTest, DeletingAnEntryDropsItsSession) {
    ImportMovie();
    // A weak pointer watches the session without owning it. A shared one would itself keep the
    // session open, and the last check could not pass.
    const std::weak_ptr open = SessionFileMgrCache::Of(*project).FindOrOpen(*project, entry.Name());
    project->Notify();
    project->GetSFSet().Delete(entry.Name());
    project->Notify();
    EXPECT_TRUE(open.expired());
}

// A build works on a copy of the project, which reads no session again that the project has read.
TEST_F(SessionFileMgrTest, ACopyOfTheProjectUsesTheSessionsItHasOpenWhereBothNameTheSameFile) {
    ImportMovie();
    DVDSession(entry).SaveAs(SessionSpec());
    std::filesystem::create_directories(Path("other_ses"));
    std::filesystem::copy_file(SessionSpec().FullPath(), Path("other_ses/clip.ses"));
    // Returns the address of the tree in memory, so equal results mean one shared session, not
    // merely equal contents.
    const auto tree_of = [&](const ZREditor& root) {
        return BasicSessionFileMgr(root, entry.Name(), 0).GetSession().GetSessionFile().Node();
    };
    const AVTreeMultiNode* const open = tree_of(*project);

    for (const bool same_file : {true, false}) {
        SCOPED_TRACE(same_file ? "the same file" : "another file");
        const test::EditedTree<ZREditor> copy;
        copy->CopyContents(project->Tree());
        copy->SetAuthoringScriptSpec(Spec("project.zr"));
        // The other file is a byte-for-byte copy, so the stream count is 2 either way, and only
        // the address and the file name tell the cases apart. The name must change before the
        // sessions are shared, as sharing depends on it.
        if (!same_file) copy->GetSF(entry.Name()).GetSessionFile().SetSessionFile(Spec("other_ses/clip.ses"));
        SessionFileMgrCache::ShareOpenSessions(*project, *copy);

        EXPECT_EQ(tree_of(*copy) == open, same_file);
        EXPECT_EQ(BasicSessionFileMgr(*copy, entry.Name(), 0).GetSession().GetSessionFileSpec(),
                  same_file ? SessionSpec() : Spec("other_ses/clip.ses"));
        EXPECT_EQ(BasicSessionFileMgr(*copy, entry.Name(), 0).GetStreamCount(), 2u);
    }
    EXPECT_EQ(tree_of(*project), open);
}

TEST_F(SessionFileMgrTest, VideoThatCannotBeNavigatedIsSteppedByFrames) {
    ImportMovie();
    BasicSessionFileMgr video(entry, 1);
    ASSERT_TRUE(video.LocatePE(0.95));
    // Frames last 1.001 / 30 seconds here, so 0.95 lies 28.46 frames in and the position snaps
    // back to the start of frame 28.
    EXPECT_NEAR(video.GetPETime(), 28 * 1.001 / 30, 1e-9);
    // The steps lead to frame 29, then to 1.001, which is cut to the duration of 1.0, and then
    // nowhere. Stepping at either end still reports success.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(video.IncrementPE());
    EXPECT_EQ(video.GetPETime(), 1.0);
    video.LocateAU(0.0);
    EXPECT_TRUE(video.DecrementPE());
    EXPECT_EQ(video.GetPETime(), 0.0);

    // The movie states no frame rate, so its frame length follows the project: 1/25 second once
    // that is PAL.
    project->GetZROverview().SetIsNTSC(false);
    EXPECT_EQ(BasicSessionFileMgr(entry, 1).GetPEDuration(), 0.04);
    EXPECT_FALSE(BasicSessionFileMgr(entry, 2).IncrementPE());
}

TEST_F(SessionFileMgrTest, ParametersFollowTheCurrentStream) {
    Import(Write("clip.mpg", DVDClip()));
    BasicSessionFileMgr manager(entry, 2);
    EXPECT_EQ(dynamic_cast<const CStreamParamVideo&>(*manager.GetStreamParamInfo()).height, 576u);
    EXPECT_EQ(manager.GetStreamParamInfo()->unit_duration, kPALFieldTicks);
    manager.SetStream(3);
    // An AC-3 frame holds 1536 samples, and 1536 / 48000 is 0.032 seconds.
    EXPECT_DOUBLE_EQ(ClockTicksToSeconds(manager.GetStreamParamInfo()->unit_duration), 0.032);
}

TEST_F(SessionFileMgrTest, PiecesJoinIntoOneTimeline) {
    constexpr Ticks kSecond = kTicksPerSecond;
    Import(Write("clip.mpg", DVDClip()));
    const BasicSessionFileMgr video(entry, 2);
    MultiSessionFileAccessor timeline;
    // The times are the start in the source, the start on the timeline and the length. The first
    // piece covers 1 to 3 seconds with the whole clip, the second 3 to 4 with the clip's last
    // second. The third would start at 3 as well, so it is turned down and must not add to the
    // size.
    timeline.PushBack(video, 0, kSecond, 2 * kSecond);
    timeline.PushBack(video, kSecond, 3 * kSecond, kSecond);
    EXPECT_EQ(timeline.PushBack(video, 0, 3 * kSecond, 9 * kSecond),
              MultiSessionFileAccessor::kPiecesOverlap);

    EXPECT_EQ(timeline.Size(), video.GetStream().Size(true) + video.GetStream().Size(1.0, 2.0, true));
    ASSERT_TRUE(timeline.Locate(3 * kSecond));
    // The start time is that of the source: 3 seconds on the timeline is 1 second into the clip.
    // The tolerance allows for an element that begins somewhat off the requested time.
    EXPECT_NEAR(timeline.GetPE()->startTime, 1.0, 0.6);
    EXPECT_QK_X(timeline.Locate(0), MultiSessionFileAccessor::kBeforeFirstPiece);
    EXPECT_QK_X(timeline.Locate(4 * kSecond + 1), MultiSessionFileAccessor::kOutsideTimeline);
}

TEST_F(SessionFileMgrTest, SubtitlesMatchTheVideoOrElseTheProject) {
    Import(Write("clip.mpg", DVDClip()));
    const PGCEditor pgc = project->AddNewPGC();
    // With no segment to look at, the size and time code come from the project, which is NTSC.
    const Deduva::CSubVideoParams defaults(pgc, nullptr);
    EXPECT_TRUE(defaults.valid);
    EXPECT_EQ(defaults.size.height, 480);
    EXPECT_EQ(defaults.TCFormat, TC_2997_NDF);

    const SegmentEditor segment =
        pgc.AddTrack(ETrackType::Video)
            .InsertSegment(entry.Name(), 2, "clip", Stream::eStreamClassMPEGMap, 1.0, 2.0);
    // The project is still NTSC, so 576 lines and 25 frames can only come from the segment's
    // stream.
    const Deduva::CSubVideoParams params(pgc, &segment);
    EXPECT_EQ(params.size.height, 576);
    EXPECT_EQ(params.frame_rate, 25.0);
    EXPECT_EQ(params.pgc_relative_start, 1.0);
}

TEST_F(SessionFileMgrTest, DescribesSubpicturesAndHighlights) {
    const test::OverlaySession overlays(*project, Path("overlays.ses"));
    BasicSessionFileMgr manager(overlays.Entry(), overlays.AddSubpicture({.pal = false}).ID());
    // Copied by value, so it does not depend on the manager's stream, which changes below.
    const auto subpicture = dynamic_cast<const CStreamParamSPU&>(*manager.GetStreamParamInfo());
    EXPECT_EQ(subpicture.video_format, eVideoFormatType::NTSC);
    EXPECT_EQ(subpicture.height, 480u);
    EXPECT_EQ(subpicture.unit_duration, kNTSCFieldTicks);
    EXPECT_THROW(CStreamParamHLI(manager.GetStream(), 0), QK_X);

    manager.SetStream(overlays.AddHighlight({{.top = 10, .left = 10, .bottom = 50, .right = 90}}).ID());
    const auto has_highlight_from = [&](double time) {
        // Going through a clone also checks that the copy keeps its type and its highlight.
        const auto params = manager.GetStreamParamInfo(SecondsToTicks(time))->Clone();
        return dynamic_cast<const CStreamParamHLI&>(*params).GetHLI().IsValid();
    };
    EXPECT_TRUE(has_highlight_from(0));
    EXPECT_FALSE(has_highlight_from(1));
    EXPECT_THROW(CStreamParamSPU{manager.GetStream()}, QK_X);
}

// A command that never saves, such as a build, keeps the sessions that it changes in a folder of its own in
// the temporary folder, and reads them from there: nothing beside the project changes, not even for a while,
// and the folder goes with the command, which cannot save them.
TEST_F(SessionFileMgrTest, DraftsKeptAwayFromTheProjectReadInPlaceOfTheirSessionsAndGoWithTheHold) {
    ImportMovie();
    DVDSession(entry).SaveAs(SessionSpec());
    // Lists path, size and modification time, so even a rewrite with the same contents would show.
    // Sorting is needed because find promises no order.
    const auto beside = [&] {
        return test::OutputOf("cd " + test::Quoted(Path("")) + " && find . -printf '%p %s %T@\\n' | sort");
    };
    const std::string before = beside();
    const std::size_t streams = ReadSessionTree(SessionSpec())->Size();
    ASSERT_GT(streams, 0u);
    // A sibling of "work", and so outside the listing above.
    const std::filesystem::path away = folder / "temporary";
    {
        SessionWriteHold hold;
        hold.KeepDraftsAway(FileSpec(away.string()));
        const std::unique_ptr<AVTreeMultiNode> longer = ReadSessionTree(SessionSpec());
        // The full tree goes first, so that the empty one has to replace a longer draft
        // completely.
        WriteSessionTree(*longer, SessionSpec());
        WriteSessionTree(AVTree(), SessionSpec());
        EXPECT_EQ(ReadSessionTree(SessionSpec())->Size(), 0u);
        EXPECT_EQ(beside(), before);
        // Two entries after two writes: the hold's folder and a single draft in it.
        EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(away), {}), 2);
        EXPECT_QK_X(hold.Commit(), msg::kInternalSoftwareError);
    }
    EXPECT_TRUE(std::filesystem::is_empty(away));
    EXPECT_EQ(ReadSessionTree(SessionSpec())->Size(), streams);
    EXPECT_EQ(beside(), before);
}

// The folder of a session beside its media is written into only when it is a folder of its own: through a
// link, the session would land wherever the link leads, under a name of the media's choosing.
TEST_F(SessionFileMgrTest, NoSessionIsWrittenThroughAFolderThatIsALink) {
    std::filesystem::create_directories(Path("elsewhere"));
    // A relative target resolves from the folder of the link, so this leads to "work/elsewhere".
    std::filesystem::create_directory_symlink("elsewhere", Path("clip_ses"));
    ImportMovie();
    EXPECT_QK_X(DVDSession(entry).SaveAs(SessionSpec()), StorageErr::kAccessDenied);
    EXPECT_QK_X(WriteSessionTree(AVTree(), SessionSpec()), StorageErr::kAccessDenied);
    EXPECT_TRUE(std::filesystem::is_empty(Path("elsewhere")));
}

}  // namespace
