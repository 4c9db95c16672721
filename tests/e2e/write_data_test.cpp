/*
 * Compares what `write_data` of the DVD formatter leaves in a folder with what the `build` command
 * makes of the same two-title project. `Format` has to run first: it points the image sink at a
 * folder, formats, and answers the VIDEO_TS path that `write_data` then fills. `BuildFolder` goes
 * through the command line into `disc`, which serves as the reference.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/video_ts_messages.h"
#include "dvd/driver/build_project.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "dvd/plan/volume_plan.h"
#include "e2e/command.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/project/settings/vol_info_editor.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/file_size_limit.h"

namespace {

using namespace test;

class WriteDataTest : public CommandTest {
protected:
    WriteDataTest() {
        project_.AddTitle(Clip{}, {1});
        project_.AddTitle(Clip{.aspect = "16:9"});
    }

    /// Answers the VIDEO_TS folder that `write_data` will fill.
    std::string Format() {
        // Made from the project's root at the time of the call, so settings have to be changed
        // before `Format`. It is a member because `write_data` runs after this method has
        // returned.
        copy_.emplace(project_.Root());
        const Image::ImageScript script = copy_->Editor().GetImageScript();
        script.GetImageSink().SetFile(FileSpec(folder_ / "data"));
        script.GetImageSink().SetIsFolder(true);
        formatter_.format(copy_->Editor(), script.GetImageSink(),
                          script.GetImageSource().GetImageFolders().GetProjectSlot());
        return formatter_.GetVolumePlan().GetVideoTSPath();
    }

    void BuildFolder() { Succeed("build " + Quoted(project_.Path()) + " -o disc"); }

    CapturedDiagnostics quiet_;
    AuthoredProject project_;
    std::optional<BuildProject> copy_;
    Image::DVDFormatter formatter_{nullptr};
};

TEST_F(WriteDataTest, GivesTheFilesOfABuild) {
    const std::string video_ts = Format();
    formatter_.write_data();
    BuildFolder();
    // `diff -r` exits with a nonzero status for a differing byte as well as for a file that only
    // one folder has.
    Shell("diff -r disc/VIDEO_TS " + Quoted(video_ts));
}

TEST_F(WriteDataTest, EverySectorOfAnEncryptedDiscHasAHeader) {
    BuildFolder();
    // Set after the plain build, whose file sizes are the measure below.
    project_.Root().GetVolInfo().SetDiscEncryptionStatus(DDPMasterDefs::eDiscEncryptionStatus::Encrypted);
    const std::filesystem::path video_ts = Format();
    formatter_.write_data();
    for (const auto& plain : std::filesystem::directory_iterator(folder_ / "disc/VIDEO_TS")) {
        // Each sector of 2048 bytes grows by 6 to 2054: a plain file of 20480 bytes has ten
        // sectors and must come out as 20540.
        EXPECT_EQ(file_size(video_ts / plain.path().filename()), plain.file_size() / 2048 * 2054) << plain;
    }
}

TEST_F(WriteDataTest, AnInformationFileThatCannotBeWrittenIsReported) {
    Format();
    // Set after `Format`, so that only `write_data` meets the limit, which lies between one sector
    // and two.
    const FileSizeLimit full_disk(3000);
    EXPECT_QK_X(formatter_.write_data(), msg::kCouldNotWriteDVDFile);
}

}  // namespace
