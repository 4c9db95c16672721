/*
 * Exercises the session file tree: its streams, their media files, chapter points, map entries,
 * header tables and defaults. Most tests share a fixture that owns a temporary folder and a
 * session in static storage, and they add streams numbered from 1. Others build a bare array or a
 * single node to show that these work without a session around them. Where a location is looked
 * up, the order of calls matters, since the first answer is remembered.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/undo/action.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/highlight/hli_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/mpeg/mpv_nav_containers_editor.h"
#include "model/streams/session/frame_cache_ref_set.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/source_marker_array.h"
#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "schema/stream/ogt_params.h"
#include "schema/stream/scene_detector.h"
#include "schema/stream/scenes.h"
#include "schema/stream/source.h"
#include "schema/stream/tape_list.h"
#include "support/edited_tree.h"
#include "support/files.h"

namespace Stream {
namespace {

class SessionFileTest : public testing::Test {
protected:
    // Static storage is requested while the session is still empty, before a test adds its first
    // stream.
    SessionFileTest() { session_->UseStaticStorage(AVTreeNode::kRecursiveStorage); }

    StreamFileEditor AddStream(eStreamClassType type = eStreamClassMPEGMap) const {
        const StreamFileEditor stream = session_->NewStreamFileWithNextID();
        stream.GetStreamInfo().SetStreamClassType(type);
        return stream;
    }

    // Puts a real file on disk, so that lookups which depend on existing files have something to
    // find.
    FileSpec MakeFile(const std::string& name) const {
        test::WriteFile(folder_ / name, "x");
        return FileSpec(folder_ / name);
    }

    test::TempDir folder_;
    test::EditedTree<SessionFileEditor> session_;
};

TEST_F(SessionFileTest, FindsStreamsByIdentifierAndFamily) {
    EXPECT_EQ(session_->GetFirstVideoStreamID(), 0U);
    AddStream(eStreamClassSPU);
    const StreamFileEditor audio = AddStream(eStreamClassAudioAC3Map);
    AddStream(eStreamClassStillMPEG);
    AddStream(eStreamClassMPEGMap);

    // The streams got the numbers 1 to 4 in the order they were added. The still picture stream,
    // number 3, counts as video and comes before the map stream, while 0 above means that none was
    // found.
    EXPECT_EQ(session_->GetFirstAudioStreamID(), 2U);
    EXPECT_EQ(session_->GetFirstVideoStreamID(), 3U);
    EXPECT_EQ(session_->GetStreamByID(2), audio);
    EXPECT_FALSE(session_->HasStreamID(5));
    // From the stream info the way leads up through its stream file to the session that holds
    // both.
    EXPECT_EQ(audio.GetStreamInfo().GetStreamFileEditor().GetSessionFile(), *session_);
    EXPECT_FALSE(GetParentSessionFile(audio).IsValid());
}

TEST_F(SessionFileTest, MediaAreFoundAfterTheirFolderHasMoved) {
    session_->SetRelativeSpec(MakeFile("old/clip_ses/clip.ses"));
    const StreamFileEditor stream = AddStream();
    EXPECT_FALSE(stream.GetFileRef().IsValid());
    stream.SetFileSpec(MakeFile("old/other.mpg"));
    // Setting the file again replaces the first choice, which is why one part is counted at the
    // end.
    stream.SetFileSpec(MakeFile("old/clip.mpg"));
    // Assigning a stream its own reference must not clear the source before it has been copied.
    stream.SetFileRef(stream.GetFileRef());
    stream.SetThumbFileSpec(MakeFile("old/thumb.bmp"));
    // Differs from the media file in case alone, so a lookup that ignored case would report the
    // wrong name as found.
    MakeFile("old/CLIP.mpg");

    std::filesystem::rename(folder_ / "old", folder_ / "new");
    // The media lie one folder above that of the session file. Once the session knows its new
    // place, the same relative path leads from new/clip_ses to new/clip.mpg.
    session_->SetRelativeSpec(FileSpec(folder_ / "new/clip_ses/clip.ses"));

    EXPECT_EQ(stream.GetSystemStreamPartCount(), 1U);
    EXPECT_TRUE(stream.FindSystemStreamPart(folder_ / "new/clip.mpg").IsValid());
    EXPECT_FALSE(stream.FindSystemStreamPart(folder_ / "new/CLIP.mpg").IsValid());
    EXPECT_EQ(stream.GetThumbFileSpec().FullPath(), folder_ / "new/thumb.bmp");
    stream.ClearThumbFile();
    EXPECT_TRUE(stream.IsThumbFileEmpty());
}

TEST_F(SessionFileTest, LocationComesFromTheProjectAndIsRemembered) {
    // Without a project around it and without a file of its own, the session has no location.
    EXPECT_FALSE(session_->GetSessionFileSpec().IsValid());
    EXPECT_EQ(session_->GetClientCache(), nullptr);

    const test::EditedTree<ZREditor> project;
    const FileSpec project_file = MakeFile("film.zr");
    const FileSpec session_file = MakeFile("clip_ses/clip.ses");
    project->SetAuthoringScriptSpec(project_file);
    const auto entries = project->GetSFSet<EditorSet<SFEditor>>();

    const SessionFileEditor embedded = entries.Add().GetSessionFile();
    // This first question is answered with the project file, and the answer sticks: the session
    // file set afterwards no longer changes it.
    EXPECT_EQ(embedded.GetSessionFileSpec(), project_file);
    embedded.SetSessionFile(session_file);
    EXPECT_EQ(embedded.GetSessionFileSpec(), project_file);

    const SessionFileEditor referring = entries.Add().GetSessionFile();
    // Here the file is set before the location is first asked for, so the session's own file wins
    // over the project's.
    referring.SetSessionFile(session_file);
    EXPECT_EQ(referring.GetSessionFileSpec(), session_file);
}

TEST_F(SessionFileTest, ChapterPointsStayInOrderAndMergeWithinTheTolerance) {
    const auto at = [](double time) { return FuzzyTime{time, 0.000005}; };
    const StreamFileEditor stream = AddStream();
    EXPECT_FALSE(stream.GetChapterPointAtOrAfter(at(0)).IsValid());
    // The last time lies 0.000004 from 10, within the tolerance of 0.000005, so it yields the
    // existing point. Four requests leave three points, sorted although they were given out of
    // order.
    for (const double time : {20.0, 0.0, 10.0, 10.000004}) stream.GetOrAddChapterPoint(at(time));

    EXPECT_EQ(stream.GetChapterPoints().Size(), 3U);
    EXPECT_EQ(stream.GetChapterPointAtOrAfter(at(10.000004)).GetTime(), 10);
    EXPECT_EQ(stream.GetChapterPointAfter(at(9)).GetTime(), 10);
    // The search for a later point is strict: a point at 10 is not after 10, so the next one is at
    // 20.
    EXPECT_EQ(stream.GetChapterPointAfter(at(10)).GetTime(), 20);
    EXPECT_FALSE(stream.GetChapterPointAfter(at(20)).IsValid());
}

TEST_F(SessionFileTest, MapEntriesAreStaticAndBypassUndo) {
    const MPEGMapEditor map = AddStream().GetMPEGMap();
    {
        // The action is left without End, so its changes are rolled back when the block closes.
        // The version returns to 0, but the map entry stays because it bypasses undo.
        const AVUndo::Action abandoned(*session_, 1);
        session_->SetCurrentVersion(6);
        // Larger than 32 bits can hold, so a position cut short would be noticed below.
        map.GetEntryArray().Append().SetBytePos(5'000'000'000);
    }

    const EntryEditor entry = map.GetEntryArray().Front();
    EXPECT_EQ(session_->GetCurrentVersion(), 0U);
    EXPECT_TRUE(entry.Node()->IsStatic());
    EXPECT_EQ(entry.GetBytePos(), 5'000'000'000U);
    EXPECT_EQ(entry.GetPTS(), MPEGMapEditor::kUnknown);
}

// A value at its default is left out of the file, so reading a fresh node must give what old files meant.
TEST_F(SessionFileTest, FreshNodesReadTheDefaultsThatFilesLeaveOut) {
    const StreamFileEditor stream = AddStream();
    const StreamInfoEditor info = stream.GetStreamInfo();
    const SourceEditor source = stream.GetSourceArray().Append();
    const EntryEditor entry = stream.GetMPEGMap().GetEntryArray().Append();
    const OGTParamsEditor subtitles = stream.GetOGTParams();
    const SceneDetectorEditor detector = stream.GetScenes().GetDetectorParams();
    const SPUParamsEditor subpicture = stream.GetSPUParams();
    const HLIEditor highlight = stream.GetHLIParams().GetHLITracks().GetInfoArray().Append().GetData();
    // The last case reads button 1 of group 1, so a button has to exist.
    highlight.AddButton("");
    // Brings scoped enumerations to the common integer type of the table, since they do not
    // convert by themselves.
    const auto stored = [](auto value) { return static_cast<std::uint64_t>(value); };

    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {session_->GetTapeList().GetTCFormat(), TC_2997_NDF},
        {stored(info.GetLayer()), 1},
        {info.GettopFieldFirst(), 1},
        {info.GetFile(), true},
        {source.GetCompatibleVersion(), 1},
        {source.GetTCMode(), TC_2997_DF},
        {source.GetType(), 1},
        {stream.GetMPEGMap().GetEPTM(), MPEGMapEditor::kUnknown},
        {entry.GetVOBU_LBN(), MPEGMapEditor::kUnknown},
        {entry.GetPTSPictureNumber(), MPEGMapEditor::kUnknown},
        {entry.GetDuration(), MPEGMapEditor::kUnknown},
        {stream.GetMPVNavContainers().GetPic_Header().GetEndian(), 1},
        {subtitles.GetClearPageFlag(), true},
        {subtitles.GetCLUT_type(), 2},
        {subtitles.GetH_Size(), 704},
        {stored(subtitles.GetVideo_Format()), 2},
        {stored(detector.GetMethod()), 2},
        {detector.GetNoiseThreshold(), 50},
        {subpicture.GetHSize(), 720},
        {subpicture.GetVSize(), 480},
        {stored(subpicture.GetAspectRatio()), 1},
        {stored(subpicture.GetMPEGType()), 1},
        {highlight.GetNButtonGroups(), 1},
        {highlight.GetButton(1, 1).GetButtonColor(), 1},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(cases[index].first, cases[index].second) << "case " << index;
}

TEST_F(SessionFileTest, HeaderTablesAndCachedFramesAreKeptByName) {
    const StreamFileEditor stream = AddStream();
    const MPVNavContainersEditor tables = stream.GetMPVNavContainers();
    // The location holds three numbers, of which the second is the file offset and the third the
    // count.
    tables.SetHeaderFileOffset("GOP_Header", {1, 4096, 7});
    EXPECT_EQ(tables.GetGOP_Header().GetFileOffset(), 4096U);
    EXPECT_EQ(tables.GetHeaderFileOffset("GOP_Header")->count, 7U);
    // A known table without a location gives an empty one, whereas a name that is no header table
    // gives no value at all.
    EXPECT_EQ(tables.GetHeaderFileOffset("Pic_Header"), MPVNavContainersEditor::Location());
    EXPECT_FALSE(tables.GetHeaderFileOffset("ParamDataFile"));

    const FrameCacheRefSet frames = stream.GetFrameCacheRefs();
    EXPECT_EQ(frames.GetOrAddFrameRef(25).Name(), "FRAME_25");
    EXPECT_TRUE(frames.HasFrameRef(25));
    // 2 is a prefix of the stored 25, so the names must be compared whole.
    EXPECT_FALSE(frames.HasFrameRef(2));
}

// Each letter stands for one question answered with yes: G background, V overlay, B button, T
// chapter thumb, O overlay layer, H highlight layer, A menu asset. Case is ignored. After a
// chapter name a final t makes a thumb and a final j makes a layer for both overlay and highlight,
// while "folderj" remains a button.
TEST(StreamInfo, NameGivesTheRoleInAMenu) {
    const test::EditedTree<StreamInfoEditor> info;
    const std::pair<const char*, const char*> cases[] = {
        {"Background", "G"},
        {"overlay", "V"},
        {"overlay 2", "OA"},
        {"highlight", ""},
        {"Highlight 1", "HA"},
        {"button", ""},
        {"BUTTONS", "BA"},
        {"Next J", "BA"},
        {"chapter1", "BA"},
        {"chapter1t", "TA"},
        {"chapter1T", "TA"},
        {"CHAPTER 1 T", "TA"},
        {"chapter1J", "OHA"},
        {"chapter 1 j", "OHA"},
        {"indexself3j", "BA"},
        {"folderj", "BA"},
        {"FOLDER 2 J", "BA"},
        {"index3J", "BA"},
        {"", ""},
        {"Overlay and Highlight 1", "OHA"},
    };
    for (const auto& [name, expected] : cases) {
        // The same node is renamed for each row, so a role has to follow the present name and not
        // an earlier one.
        info->SetName(name);
        const auto mark = [](bool has_role, const char* letter) {
            return std::string(has_role ? letter : "");
        };
        EXPECT_EQ(mark(info->IsBackground(), "G") + mark(info->IsOverlay(), "V") +
                      mark(info->IsButton(), "B") + mark(info->IsChapterThumb(), "T") +
                      mark(info->IsOverlayLayer(), "O") + mark(info->IsHighlightLayer(), "H") +
                      mark(info->IsMenuAsset(), "A"),
                  expected)
            << name;
    }
}

TEST(StreamInfo, BareArrayHoldsNothingButItsStreams) {
    AVTreeArray node;
    const StreamInfoArray infos(&node, {});
    infos.AddStreamInfo(7).GetSourceMarkers().Append();
    infos.AddStreamInfo(8).SetHSize(352);
    infos.Delete(0);
    // The streams 8 and 9 are both added when the array holds one element. A name made from the
    // size would therefore be given twice, which the last check rules out.
    infos.AddStreamInfo(9);

    ASSERT_EQ(infos.Size(), 2U);
    EXPECT_EQ(infos[0].GetUniqueID(), 8U);
    EXPECT_EQ(infos[0].GetHSize(), 352);
    EXPECT_NE(infos[0].Name(), infos[1].Name());
}

TEST(SourceTimecodes, MapStreamTimeToTheRunInForce) {
    AVTreeArray node;
    const SourceTimecodeArray runs(&node, {});
    // The first run keeps its default offset, which covers stream times from 0 up to the second
    // run.
    runs.Append();
    const SourceTimecodeEditor second = runs.Append();
    second.SetStreamOffset(60);
    second.SetTCTime(3600);
    second.SetTCMode(TC_24);

    EXPECT_FALSE(runs.GetForStreamTime(-1).IsValid());
    EXPECT_EQ(runs.GetForStreamTime(30).GetTCString(30), "");
    // A run is in force from its own offset on, so 60 already belongs to the second.
    EXPECT_EQ(runs.GetForStreamTime(60), second);
    // The stored time is returned, not the 5 that is passed in.
    EXPECT_EQ(second.GetTCTime(5), 3600);
    // 62.96 lies 2.96 seconds into the run, and counted from 3600 this gives one hour and two
    // seconds.
    EXPECT_EQ(second.GetTCString(62.96), "01:00:02:24");
}

}  // namespace
}  // namespace Stream
