/*
 * Exercises a session file by saving, moving, damaging and reloading it, along with the stream
 * handles that work on it. The tests import media into the fixture's `entry`, open a DVDSession on
 * that entry, and change or save it. Where a test must know what reached the disk, it builds a
 * second DVDSession on the same entry, since the first could answer from memory. The last test
 * needs no media and looks at handles that were never attached to anything.
 */
#include <filesystem>

#include "core/errors/general_messages.h"
#include "core/errors/session_messages.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "schema/stream/tape.h"
#include "sessions/session_fixture.h"
#include "sessions/source_list.h"
#include "support/file_size_limit.h"

namespace {

using namespace Stream;
using testing::ElementsAre;

class SessionTest : public SessionFixture {
protected:
    /// Streams 1 and 2, in a session file.
    void SaveMovie() {
        ImportMovie();
        DVDSession(entry).SaveAs(SessionSpec());
    }

    // Joins the map trees of all stream files in array order, so that two sessions can be compared
    // as plain text. A changed order of the files shows up as a difference too.
    static std::string Maps(const DVDSession& session) {
        std::string text;
        for (const auto& stream : session.GetSessionFile().GetStreamFileArray()) {
            text += test::TextOf(*stream.GetMPEGMap().Tree());
        }
        return text;
    }
};

TEST_F(SessionTest, TheMapsSurviveAMoveAndASaveAsBeforeAnyLoad) {
    Import(Write("clip.mpg", DVDClip()));
    const std::string maps = Maps(DVDSession(entry));
    ASSERT_THAT(maps, testing::HasSubstr("PictureStart"));
    // The maps belong to the session file and must stay out of the project's own tree. The project
    // text stored below therefore cannot supply them, and they have to come from disk.
    EXPECT_THAT(test::TextOf(*entry.Tree()), testing::Not(testing::HasSubstr("PictureStart")));

    // Going through text and back gives a tree that shares no nodes with the project that did the
    // import.
    AVTree stored = test::ParseTree(test::TextOf(*project->Tree()));
    std::filesystem::rename(folder / "work", folder / "moved");
    const ZREditor reopened(&stored, {});
    reopened.SetAuthoringScriptSpec(FileSpec(folder / "moved/project.zr"));
    // Nothing has asked this session for its contents yet, so SaveAs itself has to find the maps
    // at the moved place before it can write the copy.
    DVDSession(reopened.GetSF(entry.Name())).SaveAs(FileSpec(folder / "moved/deeper/down/copy.ses"));

    // With the first session folder gone, the copy has to stand on its own. The second rename then
    // breaks any reference that was stored as an absolute path.
    std::filesystem::remove_all(folder / "moved/clip_ses");
    std::filesystem::rename(folder / "moved", folder / "again");
    reopened.SetAuthoringScriptSpec(FileSpec(folder / "again/project.zr"));
    const DVDSession session(reopened.GetSF(entry.Name()));
    EXPECT_EQ(Maps(session), maps);
    // The copy lies in deeper/down, two folders below the medium, so its reference has to climb
    // both of them.
    EXPECT_EQ(session.GetStream(2).GetFilePath(), folder / "again/clip.mpg");
}

TEST_F(SessionTest, AMovedMediumIsFoundBesideItsSessionFile) {
    Import(Write("clip.mpg", DVDClip()));
    AVTree stored = test::ParseTree(test::TextOf(*project->Tree()));
    std::filesystem::rename(folder / "work", folder / "moved");
    const ZREditor reopened(&stored, {});
    reopened.SetAuthoringScriptSpec(FileSpec(folder / "moved/project.zr"));

    // The reference lives in a tree of its own and names the medium at its new place, so a match
    // cannot come from comparing nodes or the path used at import.
    AVTree scratch;
    const FileRef media(&scratch, FileSpec(folder / "moved/clip.mpg"), FileSpec());
    const Stream::StreamFileEditor found = reopened.GetSF(entry.Name()).FindStreamFile(media);
    ASSERT_TRUE(found.IsValid());
    EXPECT_EQ(found.GetStreamInfo().GetUniqueID(), 2u);
}

TEST_F(SessionTest, RebasingMakesAnAbsoluteReferenceRelativeAndKeepsAMissingOne) {
    SaveMovie();
    const DVDSession session(entry);
    const FileRef found = session.GetSessionFile().GetStreamFile(0).GetFileRef();
    const FileRef missing = session.GetSessionFile().GetStreamFile(1).GetFileRef();
    found.SetPath(Path("movie.avi"));
    // No such file exists, so rebasing has nothing to resolve this reference against and must
    // leave its text alone.
    missing.SetPath(std::string("../gone.avi"));
    // Without an absolute path here, the rebase would have nothing to prove.
    ASSERT_FALSE(found.IsRelative());

    session.RebaseFileRefs();
    // The session file lies in clip_ses, one folder below movie.avi, hence the single step up.
    EXPECT_EQ(found.GetPath(), "../movie.avi");
    EXPECT_EQ(missing.GetPath(), "../gone.avi");
}

TEST_F(SessionTest, AFailedWriteKeepsTheOldFileAndTheUnsavedChange) {
    SaveMovie();
    const test::Bytes before = test::ReadFile(SessionSpec().FullPath());
    const DVDSession session(entry);
    session.GetStream(1).SetName("renamed");
    {
        // Files cannot grow past 16 bytes within this block, so both writes break off partway. The
        // limit ends with the block, and the later saves can succeed.
        const test::FileSizeLimit full_disk(16);
        EXPECT_THROW(session.Save(), QK_X);
        EXPECT_THROW(session.SaveAs(Spec("other.ses")), QK_X);
    }
    EXPECT_EQ(test::ReadFile(SessionSpec().FullPath()), before);
    // A SaveAs that failed must not move the session to the new name.
    EXPECT_EQ(session.GetSessionFileSpec(), SessionSpec());

    // Saving with the folder gone does not throw, but must not mark the change as saved either. If
    // it did, the second Save would have nothing to write and the new name would be lost.
    std::filesystem::remove_all(Path("clip_ses"));
    session.Save();
    std::filesystem::create_directory(Path("clip_ses"));
    session.Save();
    EXPECT_EQ(DVDSession(entry).GetStream(1).Name(), "renamed");
    // Saving also brings the name into the project's own list, where index 0 is the stream with ID
    // 1.
    EXPECT_EQ(entry.GetSFStream(0).GetStreamInfo().GetName(), "renamed");
}

TEST_F(SessionTest, AWriteLockedFolderKeepsItsFileAndTheUnsavedChange) {
    SaveMovie();
    const DVDSession session(entry);
    session.GetStream(1).SetName("renamed");
    const FileSpec session_folder = SessionSpec().Parent();
    session_folder.SetAttributes(EntryAttribute::kReadOnly);
    EXPECT_TRUE(session.IsWriteLocked());
    // On a locked folder Save returns without throwing, unlike the full disk above, and leaves the
    // file as it was.
    session.Save();
    EXPECT_NE(DVDSession(entry).GetStream(1).Name(), "renamed");

    session_folder.SetAttributes(0);
    // No further edit is made before this call, so the name can reach the file only if the locked
    // save kept the change pending.
    session.Save();
    EXPECT_EQ(DVDSession(entry).GetStream(1).Name(), "renamed");
}

TEST_F(SessionTest, AStreamRemovedBeforeTheLoadStaysRemoved) {
    SaveMovie();
    const DVDSession session(entry);
    // The session file has not been loaded at this point. The removal has to be remembered and
    // applied to what the file brings in, or stream 1 would come back with the load.
    session.RemoveStream(1);
    session.Save();
    EXPECT_FALSE(entry.HasStreamID(1));
    EXPECT_THAT(IDs(DVDSession(entry)), ElementsAre(2));
    EXPECT_QK_X(session.GetStream(1), msg::kNoSuchStream);
}

TEST_F(SessionTest, OpenStreamsFollowTheirSessionIntoItsFile) {
    ImportMovie();
    const DVDSession session(entry);
    const DVDStream stream = session.GetStream(1);
    session.SaveAs(SessionSpec());
    // The change goes in through a copy of the handle and is saved through the original, so both
    // must work on the same stream. The handle was taken before SaveAs and must follow the session
    // to its file.
    DVDStream(stream).SetFrameCacheID(7, "frame");
    stream.SaveSession();
    EXPECT_EQ(DVDSession(entry).GetStream(1).GetFrameCacheID(7), "frame");
    EXPECT_EQ(session.NewStream(eStreamFileType::Elementary, eStreamClassStillBMP).Name(), "clip_3");
    EXPECT_QK_X(session.NewStream(eStreamFileType::Elementary, eStreamClassAudioDTSMap),
                msg::kInvalidStreamType);
    // Two imported streams and clip_3 make three; the refused type must leave no half-made stream
    // behind.
    EXPECT_EQ(session.size(), 3u);
}

TEST_F(SessionTest, ASessionFileIsJudgedByItsFormAndVersion) {
    SaveMovie();
    // Replaces the whole file and loads it through a new session, so no case sees what an earlier
    // one loaded.
    const auto load = [&](const std::string& text) {
        test::WriteFile(SessionSpec().FullPath(), text);
        DVDSession(entry).GetSessionFile();
    };
    EXPECT_QK_X(load("{ CurrentVersion = 7; }"), msg::kSessionTooNew);
    EXPECT_QK_X(load("{ CurrentVersion = 4; }"), msg::kInvalidSessionVersion);
    EXPECT_FALSE(Spec("clip_ses/clip.ses.v4").Exists());  // a refused file is left alone
    for (const char* junk : {"", "{ Current", "[1, 2]"}) EXPECT_QK_X(load(junk), msg::kBadFileCode);
    // The refused loads must not have emptied the project's own list of streams.
    EXPECT_EQ(entry.GetSFStreamCount(), 2u);
    EXPECT_NO_THROW(load("{ CurrentVersion = 6; }"));

    SessionSpec().Delete();
    EXPECT_TRUE(DVDSession(entry).IsMissing());
    EXPECT_QK_X(DVDSession(entry).GetSessionFile(), msg::kSessionFileDoesNotExist);
    entry.GetSessionFile().GetSessionFileRef().SetPath("D:/video/clip.ses");
    EXPECT_TRUE(DVDSession(entry).IsMissing());
}

TEST_F(SessionTest, TheDateOfANewMediaFileReplacesTheOld) {
    ImportMovie();
    const DVDStream stream = DVDSession(entry).GetStream(1);
    // The imported date must differ from 1000, or the checks below would pass without an update.
    ASSERT_NE(stream.AssetModDate(), 1000);
    Write("other.avi", {1}).SetModifiedDate(1000);
    stream.UpdateStreamInfo(Spec("other.avi"));
    EXPECT_EQ(stream.GetStreamInfo().GetAssetModDate(), 1000u);
    EXPECT_FALSE(stream.Base().NeedsUpdate());
}

TEST_F(SessionTest, AStreamThatFailedToOpenIsClosed) {
    // Takes over a working stream but fails on loading, and counts how often it is closed.
    struct Unreadable : DVDBaseStream {
        explicit Unreadable(const DVDBaseStream& stream) : DVDBaseStream(stream) {}
        void LoadNavigationData() override { QK_X::Throw(msg::kDVDStreamEndOfStream); }
        void CloseMedia() override { ++closes; }
        int closes = 0;
    };
    ImportMovie();
    Unreadable stream(DVDSession(entry).GetStream(1).Base());
    EXPECT_QK_X(stream.OpenNavigation(), msg::kDVDStreamEndOfStream);
    // The second attempt must fail in the same way, not find the stream half open. One close for
    // each failed attempt makes two.
    EXPECT_QK_X(stream.OpenNavigation(), msg::kDVDStreamEndOfStream);
    EXPECT_EQ(stream.closes, 2);
}

TEST_F(SessionTest, TapesBecomeNumberedSources) {
    SaveMovie();
    const DVDSession session(entry);
    const TapeListEditor tapes = session.GetSessionFile().GetTapeList();
    tapes.SetTCFormat(TC_PAL);
    // The tapes run from 10 s to 70 s and from 10 s to 11 s, so they last 60 and 1 seconds, 61 in
    // all.
    for (const char* end : {"00:01:10:00", "00:00:11:00"}) {
        const TapeEditor tape = tapes.GetTapes().Append();
        tape.SetTapeStart("00:00:10:00");
        tape.SetTapeEnd(end);
    }
    const SourceList& list = *session.GetStream(1).Base().GetSourceList();
    EXPECT_DOUBLE_EQ(list.GetTotalDuration(), 61.0);
    const auto& last = dynamic_cast<const EncoderTapeSource&>(*list.Sources().back());
    EXPECT_EQ(last.GetIndex(), 2u);
    // The end at 11 seconds is 550 frames, so this count runs at 50 to the second. Indexes start
    // at 1.
    EXPECT_EQ(last.GetEndTime().GetFrames(), 550);
}

TEST_F(SessionTest, TheClassOfAStreamChoosesItsKindAndItsDataFile) {
    SaveMovie();
    const DVDSession session(entry);
    // These classes have no kind of their own and get the base class itself. The references are
    // polymorphic, so typeid gives the type of the object behind the handle.
    for (const auto type : {eStreamClassVideo, eStreamClassStillTGA, eStreamClassAudio}) {
        EXPECT_EQ(typeid(session.NewStream(eStreamFileType::Elementary, type).Base()), typeid(DVDBaseStream))
            << std::hex << type;
    }
    for (const auto type :
         {eStreamClassMPEGVideo, eStreamClassMPVEncoder, eStreamClassMPEGMap, eStreamClassStillMPEG,
          eStreamClassAudioWAV, eStreamClassAudioPCM, eStreamClassAudioMPEG, eStreamClassAudioAC3,
          eStreamClassAudioDTS, eStreamClassAudioAIFF, eStreamClassAudioPCMMap, eStreamClassAudioMPEGMap,
          eStreamClassAudioAC3Map, eStreamClassSPU, eStreamClassMultiSPU, eStreamClassOGT,
          eStreamClassSubTitleOGT, eStreamClassHLI}) {
        const DVDStream stream = session.NewStream(eStreamFileType::Elementary, type);
        const DVDStream copy = stream;
        EXPECT_NE(typeid(stream.Base()), typeid(DVDBaseStream)) << std::hex << type;
        // Copying a handle must keep the derived kind and not slice it down to the base.
        EXPECT_EQ(typeid(copy.Base()), typeid(stream.Base())) << std::hex << type;
    }

    const DVDStream generic = session.NewStream(eStreamFileType::Elementary, eStreamClassAudio);
    const DVDStream pcm = session.NewStream(eStreamFileType::Elementary, eStreamClassAudioPCM);
    EXPECT_NE(typeid(pcm.Base()), typeid(DVDBaseStream));
    // The extra class refines a generic audio stream only; one whose class is already specific
    // keeps its own.
    for (const DVDStream& stream : {generic, pcm})
        stream.GetStreamInfo().SetExtraClassType(eStreamClassAudioWAV);
    EXPECT_EQ(generic.ExtraClassType(), eStreamClassAudioWAV);
    EXPECT_EQ(pcm.ExtraClassType(), eStreamClassAudioPCM);

    generic.SetName(std::string(300, 'n') + ".wav");
    const std::filesystem::path data_file = generic.Base().GetDataFilePath();
    // The name is cut to 248 characters, which drops ".wav", and the ID keeps cut names apart.
    // With a two-digit ID that makes 252 characters, within the 255 that common file systems
    // allow.
    EXPECT_EQ(data_file.filename(), std::string(248, 'n') + "_" + std::to_string(generic.ID()) + ".");
    EXPECT_EQ(data_file.parent_path(), std::filesystem::path(SessionSpec().FullPath()).parent_path());
}

TEST(EmptyHandleTest, AnswersOnlyWhatItCan) {
    const test::CapturedDiagnostics quiet;
    EXPECT_EQ(DVDStream().Name(), "");
    EXPECT_QK_X(DVDStream().Duration(), msg::kStreamWrapperNotInitialized);
    // An empty session can be looped over, while calls that need real data throw.
    EXPECT_TRUE(DVDSession().begin() == DVDSession().end());
    EXPECT_QK_X(DVDSession().Save(), msg::kSessionWrapperNotInitialized);
}

}  // namespace
