/*
 * Runs a device's command path end to end against a modelled optical drive served at a path in a
 * temporary folder. Tests open that path, send raw command blocks and check the outcome on two
 * levels: what the drive answered (status, sense, data) and what kept an answer from coming
 * (error, host status, time-out). Faults are queued on the model before the command they are meant
 * to hit. The tests of the device search swap a setting that outlives the fixture, so they put it
 * back themselves.
 */
#include "platform/scsi/scsi_device.h"

#include <cerrno>
#include <future>
#include <optional>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/files.h"

namespace platform {
namespace {

using drives::Answer;
using drives::Fault;

// Byte 4 is the allocation length: 36 bytes, the size of the buffers the tests pass with it.
constexpr std::uint8_t kInquiry[] = {0x12, 0, 0, 0, 36, 0};
constexpr std::uint8_t kTestUnitReady[] = {0, 0, 0, 0, 0, 0};

class ScsiSocketTest : public testing::Test {
protected:
    // Order matters: the model is built from the folder and the server from both, and destruction
    // runs in reverse, so the server goes first. The server is optional so that a test can end it
    // early.
    test::TempDir folder_;
    drives::MmcDriveModel model_{folder_.Path()};
    std::optional<drives::DriveServer> server_{std::in_place, folder_ / "drive", model_};
};

TEST_F(ScsiSocketTest, CarriesCommandsDataAndSense) {
    auto device = ScsiDevice::Open(server_->path(), false);
    ASSERT_EQ(device.error, 0);

    std::uint8_t inquiry[36] = {};
    const ScsiOutcome answered = device.value.Execute(kInquiry, ScsiDirection::FromDevice, inquiry, 10000);
    EXPECT_EQ(answered.error, 0);
    EXPECT_EQ(answered.status, 0);
    EXPECT_EQ(inquiry[0], 5);
    EXPECT_EQ(std::string(inquiry + 8, inquiry + 13), "MODEL");

    // No medium: CHECK CONDITION, with the sense triple 2/3A/01.
    const ScsiOutcome refused = device.value.Execute(kTestUnitReady, ScsiDirection::None, {}, kNoScsiTimeout);
    EXPECT_EQ(refused.status, 2);
    // In fixed-format sense data, byte 2 holds the sense key, and bytes 12 and 13 the additional
    // code and its qualifier.
    EXPECT_EQ(refused.sense[2], 2);
    EXPECT_EQ(refused.sense[12], 0x3A);
    EXPECT_EQ(refused.sense[13], 1);

    model_.Load(drives::Medium::DvdPlusRw);
    std::vector<std::uint8_t> block(2048, 0xA5);
    // WRITE(10) with big-endian fields: bytes 2 to 5 give block address 7, bytes 7 and 8 a length
    // of one block, hence the 2048 bytes. The READ(10) below names the same block.
    const std::uint8_t write[] = {0x2A, 0, 0, 0, 0, 7, 0, 0, 1, 0};
    EXPECT_EQ(device.value.Execute(write, ScsiDirection::ToDevice, block, kNoScsiTimeout).status, 0);
    std::vector<std::uint8_t> back(2048);
    const std::uint8_t read[] = {0x28, 0, 0, 0, 0, 7, 0, 0, 1, 0};
    EXPECT_EQ(device.value.Execute(read, ScsiDirection::FromDevice, back, kNoScsiTimeout).status, 0);
    EXPECT_EQ(back, block);

    model_.AddFault({.opcode = 0x00, .times = 1, .answer = {.host_status = kHostTimeOut}});
    EXPECT_EQ(device.value.Execute(kTestUnitReady, ScsiDirection::None, {}, kNoScsiTimeout).host_status,
              kHostTimeOut);
}

TEST_F(ScsiSocketTest, SilenceEndsAtTheTimeOutOfThePlatformClock) {
    ManualClock clock;
    auto device = ScsiDevice::Open(server_->path(), false);
    ASSERT_EQ(device.error, 0);
    model_.AddFault({.opcode = 0x12, .times = 1, .answer = {.silent = true}});

    std::uint8_t inquiry[36] = {};
    // Execute blocks until the clock moves, so it needs a thread of its own. The check after it
    // must not be fatal: returning before the clock advances would leave the future's destructor
    // waiting for a command that nothing ends.
    auto outcome = std::async(std::launch::async, [&] {
        return device.value.Execute(kInquiry, ScsiDirection::FromDevice, inquiry, 10000);
    });
    // Only the clock ends the wait.
    EXPECT_EQ(outcome.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    clock.Advance(10000);
    EXPECT_TRUE(outcome.get().timed_out);

    // The next command goes on a fresh connection, and gets its own answer.
    EXPECT_EQ(device.value.Execute(kInquiry, ScsiDirection::FromDevice, inquiry, 10000).status, 0);
    EXPECT_EQ(inquiry[0], 5);
}

TEST_F(ScsiSocketTest, ExclusiveOpenKeepsOthersOut) {
    auto holder = ScsiDevice::Open(server_->path(), true);
    ASSERT_EQ(holder.error, 0);
    EXPECT_EQ(ScsiDevice::Open(server_->path(), false).error, EBUSY);
    // As a closed node does, a closed connection lets go of the drive at once.
    holder.value = ScsiDevice();
    EXPECT_EQ(ScsiDevice::Open(server_->path(), false).error, 0);
}

TEST_F(ScsiSocketTest, AGoneDriveIsNoDevice) {
    auto device = ScsiDevice::Open(server_->path(), false);
    ASSERT_EQ(device.error, 0);
    server_.reset();
    EXPECT_EQ(device.value.Execute(kTestUnitReady, ScsiDirection::None, {}, kNoScsiTimeout).error, ENXIO);
}

TEST_F(ScsiSocketTest, TheSearchListsExactlyItsPaths) {
    const auto previous = SetScsiSearch(std::vector<std::string>{folder_ / "missing", server_->path()});
    const std::vector<ScsiNode> nodes = ListScsiDevices();
    // Restored before the first assertion, since a fatal one would return with the search still
    // changed for later tests.
    SetScsiSearch(previous);

    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].path, server_->path());
    EXPECT_TRUE(nodes[0].is_socket);
    EXPECT_EQ(nodes[0].peripheral_type, 5);
    EXPECT_EQ(nodes[0].host_name, "socket");
    EXPECT_EQ(nodes[0].max_transfer, 65536u);
    EXPECT_EQ(DescribeScsiNode(folder_ / "missing").error, ENOENT);
}

TEST_F(ScsiSocketTest, ADriveAnnouncesItsLargestTransferAndLargerOnesNeverLeave) {
    constexpr std::uint32_t kLimit = 1280 * 1024;
    const drives::DriveServer large(folder_ / "large", model_, kLimit);
    const auto previous = SetScsiSearch(std::vector<std::string>{large.path()});
    const std::vector<ScsiNode> nodes = ListScsiDevices();
    SetScsiSearch(previous);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].max_transfer, kLimit);

    model_.Load(drives::Medium::DvdPlusRw);
    auto device = ScsiDevice::Open(large.path(), false);
    ASSERT_EQ(device.error, 0);
    // The length field 0x0280 is 640 blocks, and 640 * 2048 = 1310720 bytes, exactly the limit.
    const std::uint8_t write[] = {0x2A, 0, 0, 0, 0, 0, 0, 0x02, 0x80, 0};
    std::vector<std::uint8_t> blocks(kLimit, 0x5A);
    EXPECT_EQ(device.value.Execute(write, ScsiDirection::ToDevice, blocks, kNoScsiTimeout).status, 0);
    model_.ClearLog();
    // One block over the limit. The log was cleared after the accepted write, so an empty log
    // shows that the refused one never reached the model.
    blocks.resize(kLimit + 2048);
    EXPECT_EQ(device.value.Execute(write, ScsiDirection::ToDevice, blocks, kNoScsiTimeout).error, EINVAL);
    EXPECT_TRUE(model_.Log().empty());
}

}  // namespace
}  // namespace platform
