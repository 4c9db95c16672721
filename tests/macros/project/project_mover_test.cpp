/*
 * Runs the collecting and moving of a project's files against a real project in a temporary
 * folder. The fixture builds a title from one clip. The moving tests then collect paths, add them
 * to the mover's map, copy the files and let ProcessZR rewrite the project's paths, in that order.
 * Results are checked on disk as well as in the project tree. The last test leaves the mover aside
 * and checks which session entries count as referenced.
 */
#include "macros/project/project_mover.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "authoring/title_media.h"
#include "feedback/dided_status.h"
#include "macros/project/referenced_sessions.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/segment_stream.h"
#include "support/authored_project.h"
#include "support/errors.h"

namespace {

namespace fs = std::filesystem;
using namespace test;
using namespace ZREditorMacros;

class ProjectMoverTest : public testing::Test {
protected:
    std::set<std::string> Collect(const ZREditor& project, bool include_media = true) {
        std::set<std::string> paths;
        ZRCollector(paths).ProcessZR(project, include_media);
        return paths;
    }

    static std::set<std::string> FilesIn(const std::string& folder) {
        return {folder + "/film.zr", folder + "/clip1.mpg", folder + "/clip1.mpg_ses/clip1.mpg.ses"};
    }

    // Members are built in this order, and later ones need earlier ones: video_ adds the title
    // whose session file saved_session_ then reads.
    CapturedDiagnostics quiet_;
    AuthoredProject project_;
    const TempDir& folder_ = project_.Folder();
    const SegmentEditor video_ = project_.AddTitle().GetFirstVideoTrack().GetFirstSegment();
    const std::string session_ = folder_ / "clip1.mpg_ses/clip1.mpg.ses";
    const Bytes saved_session_ = ReadFile(session_);
    ZRMover::PathMap map_;
    ZREggMover mover_{map_};
};

TEST_F(ProjectMoverTest, TheCollectorFindsEveryFileAndHidesNoChange) {
    // The clip's date is changed after its session was saved. Collecting must still leave the
    // session file as it was, byte for byte.
    FileSpec(folder_ / "clip1.mpg").SetModifiedDate(1000);
    EXPECT_EQ(Collect(project_.Root()), FilesIn(folder_.Path()));
    EXPECT_EQ(Collect(project_.Root(), false), std::set{project_.Path()});
    EXPECT_EQ(ReadFile(session_), saved_session_);
}

TEST_F(ProjectMoverTest, ACopyStandsOnItsOwnAndTheSourceIsUntouched) {
    // The copy lies inside the folder that is walked, as does a link back to it.
    const std::string copy = folder_ / "copy";
    fs::create_directory(copy);
    // The link makes the folder contain itself, so a walk that followed it would not end.
    fs::create_directory_symlink(folder_.Path(), folder_ / "loop");
    mover_.AddToMap(Collect(project_.Root()), FileSpec(folder_.Path()), FileSpec(copy));

    DidedStatus status;
    mover_.CopyFiles(&status);
    EXPECT_GT(status.GetTotalSize(), 0);
    // A second run over the same map finds the files in place and reports a total of 0.
    DidedStatus unused;
    mover_.CopyFiles(&unused);
    EXPECT_EQ(unused.GetTotalSize(), 0);

    mover_.ProcessZR(project_.Root(), true);
    EXPECT_EQ(ReadFile(session_), saved_session_);
    // The project takes its new path before Save, and is then read back from the copy's folder,
    // where no path may lead to the source.
    project_.Root().SetAuthoringScriptSpec(FileSpec(copy + "/film.zr"));
    project_.Save();

    const authoring::Project copied(FileSpec(copy + "/film.zr"), authoring::Project::IfMissing::Fail);
    EXPECT_EQ(Collect(copied.Root()), FilesIn(copy));
    EXPECT_TRUE(copied.Root().FindSFByFileName(FileSpec(copy + "/clip1.mpg")).IsValid());
}

TEST_F(ProjectMoverTest, ASessionThatStaysFollowsItsMedia) {
    const TempDir elsewhere;
    const FileSpec moved(elsewhere / "renamed.mpg");
    // The source is one file here, and the target has another name. The session's path,
    // clip1.mpg_ses/clip1.mpg.ses, begins with the same text as the clip's but does not lie below
    // it.
    mover_.AddToMap(Collect(project_.Root()), FileSpec(folder_ / "clip1.mpg"), moved);
    mover_.CopyFiles(nullptr);
    mover_.ProcessZR(project_.Root(), true);
    EXPECT_EQ(GetSegmentMediaFile(project_.Root(), video_), moved);

    // With the clip gone from both the old and the new place, processing again has to mark the
    // stream offline.
    moved.Delete();
    fs::remove(folder_ / "clip1.mpg");
    mover_.ProcessZR(project_.Root(), true);
    EXPECT_TRUE(OpenSegmentStream(project_.Root(), video_).GetStream().GetStreamInfo().GetOffline());
}

TEST_F(ProjectMoverTest, OnlyEntriesThatTheDiscNeedsAreKept) {
    const ZREditor& root = project_.Root();
    const std::string jacket = root.AddSF().Name();
    root.GetJacketPicture().SetSFRef(jacket);
    authoring::ImportTitleMedia(root, FileSpec(MakeClip(folder_, "unused.mpg")), {}, {});

    const SFEditor menu = root.AddSF();
    // The artwork is used by the menu alone, so it is kept only if the search goes on from the
    // menu into its items.
    const std::string artwork = root.AddSF().Name();
    menu.SetSFType(SFType::Menu);
    const auto picture = menu.GetMenuEditor().GetMenuItemArray().Append().GetImageLayer();
    picture.SetOn(true);
    picture.GetStreamRef().SetSFRef(artwork);
    root.GetFirstPlayPGC()
        .AddTrack(ETrackType::Video)
        .InsertSegment(menu.Name(), 1, "menu", Stream::eStreamClassStillMPEG, 0, 1);

    RemoveUnreferencedSFs(root);
    // Jacket, menu, artwork and the title's clip remain; the entry for unused.mpg goes.
    EXPECT_EQ(root.GetSFSet().Size(), 4u);
    EXPECT_EQ(CollectReferencedSFNames(root),
              (SessionNames{jacket, menu.Name(), artwork, video_.GetSegmentStreamRef().GetSFRef()}));
}

}  // namespace
