/*
 * Checks the two ends of editing a disc in place: planning must refuse a target that is not a
 * disc, and giving up an edit must set the project's file references right. The second test moves
 * real files about and compares the paths that the project uses afterwards.
 */
#include "build/driver/edit_on_disc.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "build/driver/image.h"
#include "core/errors/general_messages.h"
#include "image/image_options.h"
#include "image/image_source.h"
#include "macros/project/project_mover.h"
#include "project/settings/vol_info_editor.h"
#include "support/alerts.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/errors.h"

namespace {

// The collector writes into the set it was given, so the set is complete once ProcessZR returns.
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
    script.GetImageOptions().SetEditOnDisk(Image::edit_on_disk::InPlace);
    for (const test::Output output : {test::Output::ImageFile, test::Output::Folder}) {
        test::SetSink(script, out / "disc", output);
        Image::image image(script, nullptr);
        EXPECT_TRUE(test::ThrowsCode([&] { image.plan(); }, msg::kInternalSoftwareError.code));
        // The refusal has to come before anything is created at the target.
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
    // The rest of the test rests on this path being in use, so it stops here otherwise.
    ASSERT_TRUE(FilesOf(project.Root()).contains(clip));

    // As the extraction left it: the project uses the file under the name that it has on the new disc.
    std::filesystem::rename(clip, renamed);
    ZREditorMacros::ZRMover::PathMap map = {{clip, renamed}};
    ZREditorMacros::ZREggMover(map).ProcessZR(project.Root(), true);
    // The file is back under its old name while the project still names the new one, which no
    // longer exists. This is the state that the restorer has to mend.
    std::filesystem::rename(renamed, clip);
    {
        Image::EditDiscRestore restore({project.Root()}, map);
        restore.Restore();
        EXPECT_TRUE(FilesOf(project.Root()).contains(clip));
    }

    // A copy on the host stays what the project uses.
    std::filesystem::create_directories(project.Folder() / "copies");
    std::filesystem::copy_file(clip, elsewhere);
    map = {{clip, elsewhere}};
    ZREditorMacros::ZREggMover(map).ProcessZR(project.Root(), true);
    { const Image::EditDiscRestore copied({project.Root()}, map); }
    // This restorer went out of scope without a call to Restore(). Both files exist, so the
    // original being there is no reason to leave the copy.
    EXPECT_TRUE(FilesOf(project.Root()).contains(elsewhere));
    EXPECT_FALSE(FilesOf(project.Root()).contains(clip));
}

}  // namespace
