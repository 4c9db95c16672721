/*
 * Runs the engine's drive search and drive panel against modelled drives and reads the results
 * from the image script's tree. A manual clock stands in for real time, so the tests measure
 * exactly how long the engine would have waited. Drives are added first, then Search() makes them
 * visible, and only then does an Image::image look for them. The last test picks one found drive
 * for the sink and follows its state from one refresh to the next.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "drive_fixture.h"
#include "dvd/driver/image.h"
#include "model/image/device_info.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"
#include "platform/clock.h"
#include "support/drives/tape_drive_model.h"
#include "support/errors.h"

namespace block_device {
namespace {

using Image::device_state;
using Image::target_types;

class DriveSearch : public DriveFixture {
protected:
    void AddTape() {
        std::filesystem::create_directory(folder_ / "tape");
        tape_ = std::make_unique<drives::TapeDriveModel>(folder_ / "tape");
        // Joins servers_ but not models_, so the tape drive takes its place in the search in the
        // order of adding.
        servers_.push_back(std::make_unique<drives::DriveServer>(folder_ / "tape.socket", *tape_));
    }

    std::uint64_t ElapsedMs() const { return (platform::MonotonicMicroseconds() - began_) / 1000; }

    const test::CapturedDiagnostics quiet_;
    platform::ManualClock clock_;
    // Must come after clock_, since members are set up in order and this reading has to come from
    // the manual clock.
    const std::uint64_t began_ = platform::MonotonicMicroseconds();
    AVTree tree_;
    const Image::ImageScript script_{EditorEmbryo::ForRoot(&tree_)};
    std::unique_ptr<drives::TapeDriveModel> tape_;
};

TEST_F(DriveSearch, FindsNothingWithoutDrives) {
    Search();
    Image::image image(script_, nullptr);
    image.find_targets(3);
    EXPECT_TRUE(script_.GetImageTargets().Empty());
    // With no drive to wait for, the search returns at once, even with an argument of 3.
    EXPECT_EQ(ElapsedMs(), 0u);
}

TEST_F(DriveSearch, ListsTheDrivesThatRecordAndPollsThemUntilTheySettle) {
    drives::MmcDriveModel& dvd = AddRecorder({.profiles = {0x0011, 0x0014, 0x0009}});
    drives::MmcDriveModel& cd = AddRecorder({.product = "CD-R", .profiles = {0x0009, 0x000A}});
    AddTape();
    Search();
    Image::image image(script_, nullptr);

    image.find_targets(0);
    const Image::ImageTargetArray targets = script_.GetImageTargets();
    ASSERT_EQ(targets.Size(), 3u);
    struct Row {
        target_types kind;
        bool dvd_r, cd_r, tape;
    };
    // The rows follow the order in which the drives were added, which is also their bus number.
    // The first drive lists profile 0009h beside the DVD ones and so supports CD-R too.
    const Row rows[] = {{target_types::MtFujiRecorder, true, true, false},
                        {target_types::MtFujiRecorder, false, true, false},
                        {target_types::Tape, false, false, true}};
    for (std::uint32_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const Image::ImageTargets entry = targets.Get(index);
        EXPECT_EQ(entry.GetTargetType(), rows[index].kind);
        EXPECT_EQ(entry.GetBus(), index);
        EXPECT_EQ(entry.GetSupportsDVDR(), rows[index].dvd_r);
        EXPECT_EQ(entry.GetSupportsCDR(), rows[index].cd_r);
        EXPECT_EQ(entry.GetSupportsTAPE(), rows[index].tape);
        EXPECT_EQ(entry.GetDriveName(), servers_[index]->path());
    }
    // With an argument of 0 the drives are listed without any waiting.
    EXPECT_EQ(ElapsedMs(), 0u);

    // Discs go in after the first search, so the second one meets drives that still have to
    // settle.
    dvd.Load(drives::Medium::DvdMinusR);
    cd.Load(drives::Medium::CdR);
    const std::uint64_t before = ElapsedMs();
    image.find_targets(5);
    // The targets array was fetched before this search, but it reads from the tree and shows the
    // new states.
    EXPECT_EQ(targets.Get(0).GetDeviceState(), device_state::Identified);
    EXPECT_EQ(targets.Get(1).GetDeviceState(), device_state::Identified);
    // Three passes: a second between each two.
    EXPECT_EQ(ElapsedMs() - before, 2000u);
}

// The drive panel through the driver: a fresh target for the sink's drive, then one step at each refresh.
TEST_F(DriveSearch, FollowsTheDrivePanelOfTheSinksDrive) {
    drives::MmcDriveModel& dvd = AddRecorder({.profiles = {0x0011, 0x0014, 0x0009}});
    dvd.Load(drives::Medium::DvdMinusR);
    Search();
    Image::image image(script_, nullptr);
    image.find_targets(0);
    const Image::ImageSink sink = script_.GetImageSink();
    // The sink has to be given its drive before set_target, which works on that drive.
    sink.SetDevice(script_.GetImageTargets().Get(0));
    const Image::DeviceInfo info = sink.GetDeviceInfo();

    image.set_target();
    EXPECT_EQ(info.GetDeviceState(), device_state::SpinningUp);
    // Opcode 00h is TEST UNIT READY, so the first step has already asked the drive for its state.
    EXPECT_THAT(dvd.Opcodes(), testing::Contains(0x00));
    image.update_target_info();
    image.update_target_info();
    EXPECT_EQ(info.GetDeviceState(), device_state::MediaReady);
    // Two refreshes bring the drive to MediaReady, and it takes this third one to identify the
    // disc. The media, blank and capacity values are checked only after that.
    image.update_target_info();
    EXPECT_EQ(info.GetDeviceState(), device_state::Identified);
    EXPECT_EQ(info.GetMedia(), targetMedia::DVD_R);
    EXPECT_EQ(info.GetMediaState(), Image::media_state::Usable);
    EXPECT_TRUE(info.GetIsBlank());
    EXPECT_EQ(sink.GetCapacity(), dvd.CapacityBlocks());
    EXPECT_EQ(info.GetDriveName(), servers_[0]->path());
}

}  // namespace
}  // namespace block_device
