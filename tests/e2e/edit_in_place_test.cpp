#include <filesystem>
#include <limits>
#include <memory>
#include <regex>

#include <gmock/gmock.h>

#include "authoring/add_title.h"
#include "authoring/build_disc.h"
#include "authoring/project.h"
#include "authoring/title_media.h"
#include "e2e/command.h"
#include "platform/volumes.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/drives/opcodes.h"
#include "support/dvd_readers.h"
#include "support/errors.h"

namespace {

using namespace test;
using testing::HasSubstr;

namespace op = drives::op;

constexpr std::int64_t kBlock = 2048;

/// The blocks of a file on a disc image, by `isoinfo -l`.
struct Extent {
    std::int64_t first = 0;
    std::int64_t count = 0;
};

// A DVD+RW in a recorder on a socket, recorded by the command with the project's copy on it. The folder that
// 7z extracts the disc into stands for where it is mounted.
class EditInPlaceTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "movie.mpg", {.seconds = 10, .aspect = "16:9"});
        Succeed("add film.zr movie.mpg --chapters 0:05");
        std::filesystem::create_directory(folder_ / "drive");
        model_ = std::make_unique<drives::MmcDriveModel>(folder_ / "drive");
        server_ = std::make_unique<drives::DriveServer>(folder_ / "drive.socket", *model_);
        model_->Load(drives::Medium::DvdPlusRw);
        medium_ = model_->MediumPath();
        Succeed("build film.zr --device drive.socket --archive --force");
        Shell("7z x -y -tudf -omount " + Quoted(medium_));
        // The drive gave the disc back; it goes in again.
        const Bytes recorded = ReadFile(medium_);
        model_->Load(drives::Medium::DvdPlusRw, static_cast<std::uint32_t>(recorded.size() / kBlock));
        WriteFile(medium_, recorded);
    }

    Extent ExtentOf(const std::string& name) {
        const std::string listing = Shell("isoinfo -l -i " + Quoted(medium_));
        std::smatch found;
        const std::regex line(R"((\d+)\s+\S+\s+\d+\s+\d+\s+\[\s*(\d+) \d+\]\s+)" + name + ";1");
        if (!std::regex_search(listing, found, line)) return {};
        return {std::stoll(found[2]), (std::stoll(found[1]) + kBlock - 1) / kBlock};
    }

    Bytes Blocks(const Extent& extent) const {
        const Bytes medium = ReadFile(medium_);
        const auto from = static_cast<std::ptrdiff_t>(extent.first * kBlock);
        const auto to = static_cast<std::ptrdiff_t>((extent.first + extent.count) * kBlock);
        return to <= std::ssize(medium) ? Bytes(medium.begin() + from, medium.begin() + to) : Bytes();
    }

    /// The blocks that WRITE(10) commands have written since the log was cleared.
    std::vector<Extent> Writes() const {
        std::vector<Extent> writes;
        for (const auto& cdb : model_->Log())
            if (cdb[0] == op::kWrite10) writes.push_back({drives::Get32(&cdb[2]), drives::Get16(&cdb[7])});
        return writes;
    }

    std::string DrivePath() const { return folder_ / "drive.socket"; }

    std::unique_ptr<drives::MmcDriveModel> model_;
    std::unique_ptr<drives::DriveServer> server_;
    std::string medium_;
};

TEST_F(EditInPlaceTest, KeepsTheTitleOnTheDiscUnwrittenAndAddsTheNewOne) {
    const Extent kept = ExtentOf("VTS_01_1.VOB");
    ASSERT_GT(kept.count, 0);
    const Bytes before = Blocks(kept);

    const CapturedDiagnostics quiet;
    const authoring::Project copy(FileSpec(folder_ / "mount/Brisol/film.dvd"),
                                  authoring::Project::IfMissing::Fail);
    MakeClip(folder_, "more.mpg", {.seconds = 2, .aspect = "16:9"});
    authoring::AddTitle(copy.Root(),
                        authoring::ImportTitleMedia(copy.Root(), FileSpec(folder_ / "more.mpg"), {}, {}), {});
    model_->ClearLog();
    {
        const platform::MountedVolumeOverride mounted(DrivePath(), folder_ / "mount");
        CancellingStatus never(std::numeric_limits<std::int64_t>::max());
        authoring::EditDiscInPlace(copy.Root(), DrivePath(), never);
    }

    // The kept title's blocks are where they were, and nothing was written among them.
    EXPECT_EQ(ExtentOf("VTS_01_1.VOB").first, kept.first);
    EXPECT_TRUE(Blocks(kept) == before);
    std::int64_t written = 0;
    for (const Extent& write : Writes()) {
        written += write.count;
        EXPECT_TRUE(write.first + write.count <= kept.first || write.first >= kept.first + kept.count)
            << "a write at " << write.first << " of " << write.count;
    }
    EXPECT_GT(written, 0);
    EXPECT_LT(written, kept.count);
    EXPECT_GT(ExtentOf("VTS_02_1.VOB").count, 0);

    EXPECT_EQ(RunShell("udfinfo " + Quoted(medium_) + " >/dev/null 2>&1").status, 0);
    DVDReader reader(medium_);
    for (int title_set = 0; title_set <= 2; ++title_set) reader.Open(title_set);
    EXPECT_EQ(reader.Complaints(), "");
    EXPECT_THAT(DVDPlayer(medium_).Play(9), testing::ElementsAre("1.1", "1.2", "2.1", "stop"));
}

TEST_F(EditInPlaceTest, TheCommandEditsOnlyADiscInADriveFromAProject) {
    // Without --device, with --force (which erases) or from a finished image, the command refuses.
    for (const std::string arguments : {"build film.zr -o out.iso --edit-in-place",
                                        "build film.zr --device drive.socket --edit-in-place --force",
                                        "build film.iso --device drive.socket --edit-in-place"}) {
        const ShellResult result = RunDeduva(folder_, arguments);
        EXPECT_EQ(result.status, 2) << arguments << ": " << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.iso"));

    // A DVD+R is no disc to edit; it is left as it was.
    model_->Load(drives::Medium::DvdPlusR);
    model_->ClearLog();
    const ShellResult refused = RunDeduva(folder_, "build film.zr --device drive.socket --edit-in-place");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "deduva: " + DrivePath() + ": Only a DVD+RW can be edited in place\n");
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
