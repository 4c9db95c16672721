/*
 * Checks what happens when a project is to be written onto the disc that it came from, where some
 * files can stay in place and others must be copied off first. The single tests cover the refusal
 * for targets that are no drive and the way paths are put back after an edit is given up. One
 * fixture plans against a simulated recorder, with an extracted image standing for the mounted
 * disc. The other calls the formatter's steps directly on such an image. Throughout, the files
 * that the project refers to are compared with those that exist.
 */
#include "dvd/driver/edit_on_disc.h"

#include <filesystem>
#include <iterator>
#include <sstream>

#include <gmock/gmock.h>

#include "authoring/add_title.h"
#include "authoring/project.h"
#include "authoring/title_media.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "devices/drive_fixture.h"
#include "devices/transport/transport.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "dvd/driver/image.h"
#include "macros/project/project_mover.h"
#include "model/image/device_info.h"
#include "model/image/dir_entry.h"
#include "model/image/image_options.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/project/settings/vol_info_editor.h"
#include "platform/volumes.h"
#include "schema/deduva/to_do.h"
#include "support/alerts.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/disc.h"
#include "support/errors.h"
#include "support/memory_stream.h"
#include "support/shell.h"

namespace {

using testing::HasSubstr;

// The collector is given the set and fills it while it walks the project; the result holds each
// path once, however often the project uses it.
std::set<std::string> FilesOf(const ZREditor& project) {
    std::set<std::string> files;
    ZREditorMacros::ZRCollector(files).ProcessZR(project, true);
    return files;
}

TEST(EditOnDisc, AnImageOrAFolderCannotBeEditedInPlace) {
    const test::CapturedDiagnostics diagnostics;
    const test::TempDir out;
    test::AuthoredProject project;
    project.AddTitle({.seconds = 1});
    const Image::ImageScript script = project.Root().GetImageScript();
    // Set once for both rounds; only the kind of sink changes between them, and neither kind can
    // be edited in place.
    script.GetImageOptions().SetEditOnDisk(Image::edit_on_disk::InPlace);
    for (const test::Output output : {test::Output::ImageFile, test::Output::Folder}) {
        test::SetSink(script, out / "disc", output);
        Image::image image(script, nullptr);
        // The refusal has to come from plan, before a target is prepared, so nothing may exist at
        // the destination afterwards.
        EXPECT_TRUE(test::ThrowsCode([&] { image.plan(); }, msg::kInternalSoftwareError.code));
        EXPECT_FALSE(std::filesystem::exists(out / "disc"));
    }
}

TEST(EditOnDisc, AnAbandonedEditPointsBackOnlyAtTheFilesThatStayedOnTheDisc) {
    const test::CapturedDiagnostics diagnostics;
    test::AuthoredProject project;
    project.AddTitle({.seconds = 1});
    const std::string clip = project.Folder() / "clip1.mpg";
    const std::string renamed = project.Folder() / "renamed.mpg";
    const std::string elsewhere = project.Folder() / "copies/clip1.mpg";
    ASSERT_TRUE(FilesOf(project.Root()).contains(clip));

    // As the extraction left it: the project uses the file under the name that it has on the new disc.
    std::filesystem::rename(clip, renamed);
    // The map leads from the old path to the new one. The mover rewrites the project's references
    // with it, and the restoring object later needs the same pairs to go back.
    ZREditorMacros::ZRMover::PathMap map = {{clip, renamed}};
    ZREditorMacros::ZREggMover(map).ProcessZR(project.Root(), true);
    // The file goes back to its old name while the project still refers to the new one, which is
    // how things stand if the edit never reaches the disc.
    std::filesystem::rename(renamed, clip);
    {
        Image::EditDiscRestore restore({project.Root()}, map);
        // Nothing exists under the new name, so the reference returns to the clip. The second half
        // of the test relies on this, since its map starts from the clip again.
        restore.Restore();
        EXPECT_TRUE(FilesOf(project.Root()).contains(clip));
    }

    // A copy on the host stays what the project uses.
    std::filesystem::create_directories(project.Folder() / "copies");
    std::filesystem::copy_file(clip, elsewhere);
    map = {{clip, elsewhere}};
    ZREditorMacros::ZREggMover(map).ProcessZR(project.Root(), true);
    { const Image::EditDiscRestore copied({project.Root()}, map); }
    EXPECT_TRUE(FilesOf(project.Root()).contains(elsewhere));
    EXPECT_FALSE(FilesOf(project.Root()).contains(clip));
}

}  // namespace

namespace {

/// A DVD+RW in a simulated recorder, which holds a disc that the engine built with its project on it. The
/// folder that 7z extracts it into stands for where it is mounted.
class EditOnTheDrive : public block_device::DriveFixture {
protected:
    EditOnTheDrive() {
        project.Root().GetVolInfo().SetDiscName_W(u"FILM");
        project.Root().SetTempDirectory(FileSpec(out.Path()));
        project.AddTitle({.seconds = 2});
        // Puts the project itself on the disc, which is where the tests later open film.dvd from.
        project.Root().GetImageScript().GetImageSource().GetImageFolders().GetProjectSlot().SetIncludeZR(
            Image::zr_inclusions::Project);
        test::Build(project.Root().GetImageScript(), out / "disc.iso");
        test::OutputOf("cd " + test::Quoted(out.Path()) + " && 7z x -tudf -omount disc.iso");

        drives::MmcDriveModel& drive = AddRecorder();
        Search();
        // The medium is exactly as large as the image, counted in sectors of 2048 bytes.
        const auto sectors = static_cast<std::uint32_t>(std::filesystem::file_size(out / "disc.iso") / 2048);
        drive.Load(drives::Medium::DvdPlusRw, sectors);
        // The medium's file is there once the disc is loaded, so the image has to replace it; that
        // is what the overwrite option is for.
        std::filesystem::copy_file(out / "disc.iso", drive.MediumPath(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    /// The script of the project copy, which is to edit the disc in the drive.
    Image::ImageScript EditingScript(const ZREditor& copy) const {
        const Image::ImageScript script = copy.GetImageScript();
        const Image::ImageSink sink = script.GetImageSink();
        // An empty file specification takes the image file out of the sink, so that the device
        // described next is the target.
        sink.SetFile(FileSpec());
        const Image::DeviceInfo device = sink.GetDeviceInfo();
        device.SetIdentity({.transport = block_device::kPadusTransport}, {});
        device.SetSupportsEditOnDisk(true);
        // This name is also the key under which a test declares the mounted folder, so both places
        // have to use the same path.
        device.SetDriveName(out / "drive");
        script.GetImageOptions().SetEditOnDisk(Image::edit_on_disk::InPlace);
        script.GetImageSource().GetImageFolders().GetProjectSlot().SetIncludeZR(Image::zr_inclusions::None);
        // Marks the project as checked, so that no open check stands between the script and the
        // plan.
        copy.GetToDo().SetHasBeenChecked(true);
        return script;
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir out;
    test::AuthoredProject project;
};

/// The project, without the script that the build fills in and the counters of names that it hands out.
std::string ProjectWithoutScript(const ZREditor& project) {
    // The contents are copied into a tree of their own, so clearing the script and the counters
    // leaves the project that is being compared untouched.
    AVTree copy;
    const ZREditor editor(&copy, {});
    editor.CopyContents(project.Tree());
    editor.GetImageScript().Clear();
    editor.GetUniqueCounts().Clear();
    return (std::ostringstream() << copy).str();
}

TEST_F(EditOnTheDrive, ADiscMadeWithoutRoomToGrowIsCopiedOutAndWrittenWhole) {
    // The project is opened from the extracted disc, so its title plays the VOB that lies there.
    const authoring::Project copy(FileSpec(out / "mount/Brisol/film.dvd"),
                                  authoring::Project::IfMissing::Fail);
    {
        // A capture of its own for the import, so that the text searched later holds the messages
        // of the plan.
        const test::CapturedDiagnostics quiet;
        // The other aspect ratio puts this clip into a second title set, which is what the lookup
        // of VTS_02_1.VOB relies on.
        const std::string clip = test::MakeClip(out, "more.mpg", {.seconds = 1, .aspect = "16:9"});
        authoring::AddTitle(copy.Root(), authoring::ImportTitleMedia(copy.Root(), FileSpec(clip), {}, {}),
                            {});
    }
    const Image::ImageScript script = EditingScript(copy.Root());
    // Makes the extracted folder count as the place where the drive is mounted, for as long as
    // this object lives.
    const platform::MountedVolumeOverride mounted(out / "drive", out / "mount");
    const std::string before = ProjectWithoutScript(copy.Root());
    {
        Image::image image(script, nullptr);
        image.plan();
        // The title set on the disc cannot stay where it is once the video manager needs room to grow.
        EXPECT_THAT(diagnostics.Text(), HasSubstr("This disc must be defragmented."));
        const Image::DirEntry video =
            script.GetImageSource().GetImageFolders().GetProjectSlot().GetDirEntry().FindFile(
                "VIDEO_TS", Image::NameMatch::Exact);
        const Image::DirEntry first = video.FindFile("VTS_01_1.VOB", Image::NameMatch::Exact);
        ASSERT_TRUE(first.IsValid());
        // The VOB is still planned for the new disc, but it is written again instead of being left
        // where it was.
        EXPECT_FALSE(first.GetExistsOnTarget());
        EXPECT_TRUE(video.FindFile("VTS_02_1.VOB", Image::NameMatch::Exact).IsValid());
    }
    // The copy of the disc's VOB is what the project plays now, also after a cancel.
    const std::string copied = out / "mount/Sources/VIDEO_TS/VTS_01_1.VOB";
    // The image object is gone and was never built, which amounts to a cancel. The copy must
    // nevertheless be complete and in use, while the original on the disc is no longer referred
    // to.
    EXPECT_EQ(test::ReadFile(copied), test::ReadFile(out / "mount/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_TRUE(FilesOf(copy.Root()).contains(copied));
    EXPECT_FALSE(FilesOf(copy.Root()).contains(out / "mount/VIDEO_TS/VTS_01_1.VOB"));
    // The project has to differ now, since it names the copied VOB in place of the one on the
    // disc.
    EXPECT_NE(ProjectWithoutScript(copy.Root()), before);
}

TEST_F(EditOnTheDrive, ADiscThatIsNotMountedKeepsNothingAndIsWrittenWhole) {
    const authoring::Project copy(FileSpec(out / "mount/Brisol/film.dvd"),
                                  authoring::Project::IfMissing::Fail);
    const Image::ImageScript script = EditingScript(copy.Root());
    const std::string before = ProjectWithoutScript(copy.Root());
    {
        // No mounted folder is declared for the drive in this test, so the plan finds no files
        // that could stay.
        Image::image image(script, nullptr);
        image.plan();
        const Image::DirEntry video =
            script.GetImageSource().GetImageFolders().GetProjectSlot().GetDirEntry().FindFile(
                "VIDEO_TS", Image::NameMatch::Exact);
        EXPECT_FALSE(video.FindFile("VTS_01_1.VOB", Image::NameMatch::Exact).GetExistsOnTarget());
    }
    // Having nothing to keep is not the same as having to move files, so the message about
    // defragmenting must not appear, and no path in the project may change.
    EXPECT_THAT(diagnostics.Text(), testing::Not(HasSubstr("defragmented")));
    EXPECT_EQ(ProjectWithoutScript(copy.Root()), before);
}

/// The formatter's operations for a disc that is edited, over the image of a disc with two title sets.
class ExistingFiles : public testing::Test {
protected:
    class Formatter : public Image::DVDFormatter {
    public:
        Formatter() : DVDFormatter(nullptr) {}
        using DVDFormatter::is_own_file;
    };

    ExistingFiles() {
        project.Root().GetVolInfo().SetDiscName_W(u"FILM");
        project.Root().SetTempDirectory(FileSpec(out.Path()));
        project.AddTitle({.seconds = 1});
        // A second title set gives the disc a VOB that the test can leave out of the played files.
        project.AddTitle({.seconds = 1, .aspect = "16:9"});
        test::Build(project.Root().GetImageScript(), out / "disc.iso");
        test::OutputOf("cd " + test::Quoted(out.Path()) + " && 7z x -tudf -omount disc.iso");
        // The slot belongs to a script of its own with an empty tree, so its root has to be made a
        // folder before files are added below it.
        slot.GetDirEntry().SetIsDirectory(true);
    }

    Image::DirEntry VideoFolder() const {
        return slot.GetDirEntry().FindFile("VIDEO_TS", Image::NameMatch::Exact);
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir out;
    test::AuthoredProject project;
    AVTree script_tree;
    const Image::FileDescriptor slot = Image::ImageScript(EditorEmbryo::ForRoot(&script_tree))
                                           .GetImageSource()
                                           .GetImageFolders()
                                           .GetProjectSlot();
    Formatter formatter;
};

TEST_F(ExistingFiles, OnlyTheVOBsThatTheProjectPlaysStayWhereTheDiscHasThem) {
    // The mounted volume reads from this stream, so the stream has to stay alive as long as the
    // volume is in use.
    test::MemoryStream image(test::ReadFile(out / "disc.iso"));
    const FileSpec disc = test::Mount(COMMON_ALL::VT_UDF, image);
    const std::string played = out / "mount/VIDEO_TS/VTS_01_1.VOB";
    // Only the first title's VOB is named as played. The disc also has VTS_02_1.VOB and the IFO
    // files, and none of them may get an entry.
    formatter.add_existing_vobs(slot, disc, out / "mount", {played});

    ASSERT_EQ(VideoFolder().GetDirEntryArray().Size(), 1u);
    const Image::DirEntry kept = VideoFolder().GetDirEntryArray().At(0);
    EXPECT_EQ(kept.GetFileName(), "VTS_01_1.VOB");
    EXPECT_EQ(kept.GetOriginalName(), played);
    EXPECT_TRUE(kept.GetExistsOnTarget());
    EXPECT_EQ(kept.GetSectors(), std::filesystem::file_size(played) / 2048);
    // The extent is checked against an independent listing of the same image, because a VOB that
    // stays has to be planned at the very sector where it already lies.
    EXPECT_THAT(test::OutputOf("isoinfo -l -i " + test::Quoted(out / "disc.iso")),
                HasSubstr(" " + std::to_string(kept.GetExtent()) + " 00]  VTS_01_1.VOB;1"));

    std::int32_t refusal = 0;
    try {
        // Adding the same VOB twice must be refused, since one name in the folder cannot stand for
        // two extents.
        formatter.add_existing_vobs(slot, disc, out / "mount", {played});
    } catch (const QK_X& error) {
        refusal = error.GetValue();
    }
    EXPECT_EQ(refusal, msg::kInternalSoftwareError.code);
    EXPECT_THAT(diagnostics.Text(), HasSubstr("Entry already exists: VTS_01_1.VOB"));

    // A file that stays, under its own name, needs nothing; one that goes is copied below the sources.
    ZREditorMacros::ZRMover::PathMap map;
    ZREditorMacros::ZREggMover mover(map);
    kept.SetSkipExtent(true);
    // The file stays at its place and keeps its name, so the path in the project is still right:
    // the map remains empty and the result is false.
    EXPECT_FALSE(formatter.map_existing_files(slot, FileSpec(out / "Sources"), true, {played}, mover));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(formatter.is_own_file(FileSpec(played), slot));

    // Only the name on the new disc changes; the original name still holds the path that the
    // project uses.
    kept.SetFileName("VTS_02_1.VOB");
    EXPECT_TRUE(formatter.map_existing_files(slot, FileSpec(out / "Sources"), true, {played}, mover));
    // A file that stays but is renumbered is mapped to its future path on the same disc, and the
    // result is true because of that.
    EXPECT_EQ(map, (ZREditorMacros::ZRMover::PathMap{{played, out / "mount/VIDEO_TS/VTS_02_1.VOB"}}));

    // The mover goes on adding to this map, so the pair from the step before has to go first.
    map.clear();
    kept.SetSkipExtent(false);
    EXPECT_FALSE(formatter.map_existing_files(slot, FileSpec(out / "Sources"), false, {played}, mover));
    // The copy is named after the file on the old disc, VTS_01_1.VOB, and not after VTS_02_1.VOB,
    // which the entry is called by now.
    EXPECT_EQ(map, (ZREditorMacros::ZRMover::PathMap{{played, out / "Sources/VIDEO_TS/VTS_01_1.VOB"}}));
    // Once its extent is no longer kept, the file on the disc does not count as the project's own
    // any more.
    EXPECT_FALSE(formatter.is_own_file(FileSpec(played), slot));
}

}  // namespace
