/*
 * Runs the device manager of the recording layer against three simulated drives that answer over
 * sockets. The fixture points the process-wide SCSI search at those sockets, and the manager then
 * numbers what it finds and carries request blocks to the drives. The tests cover the numbering,
 * the translation of each kind of outcome into the status fields of a request, and access while a
 * drive is held exclusively.
 */
#include "devices/recording/cdx_device_manager.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/errors/qk_x.h"
#include "devices/aspi/binary_semaphore.h"
#include "platform/scsi/scsi_device.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/files.h"

namespace block_device::recording {
namespace {

using drives::Answer;

// Three drives on sockets, each a bus of its own, and only those.
class CdxDeviceManagerTest : public testing::Test {
protected:
    // The servers are members and so already exist when this body takes their paths. The search
    // has to be replaced before initialise, or the manager would look for the drives of the
    // machine.
    CdxDeviceManagerTest() {
        previous_search_ = platform::SetScsiSearch(
            std::vector<std::string>{servers_[0].path(), servers_[1].path(), servers_[2].path()});
        manager_.initialise(log_);
    }
    // The search outlives the fixture, so the former one is put back for the tests that follow.
    ~CdxDeviceManagerTest() override { platform::SetScsiSearch(previous_search_); }

    // The command block stays all zero, which makes the operation code 0, the one the faults below
    // are set for. The request points to the fixture's semaphore and so must not outlive the test.
    aspi::scsi_request TestUnitReady(std::uint8_t bus) {
        aspi::scsi_request request{.host_adapter = bus, .cdb_length = 6, .completion = &completion_};
        return request;
    }

    // The order of the members matters: the models use the folder, and the servers are built from
    // the models and from paths in the folder. Destruction runs the other way, so a server goes
    // before its model.
    test::TempDir folder_;
    drives::MmcDriveModel models_[3] = {drives::MmcDriveModel(folder_.Path()),
                                        drives::MmcDriveModel(folder_.Path()),
                                        drives::MmcDriveModel(folder_.Path())};
    drives::DriveServer servers_[3] = {
        {folder_ / "a", models_[0]}, {folder_ / "b", models_[1]}, {folder_ / "c", models_[2]}};
    std::optional<std::vector<std::string>> previous_search_;
    CdxLog log_;
    CdxDeviceManager manager_;
    DidedBinarySemaphore completion_;
};

TEST_F(CdxDeviceManagerTest, NumbersTheBusesAndPutsAVirtualDeviceFirst) {
    // Three drives and the virtual device make four.
    ASSERT_EQ(manager_.device_count(log_), 4);
    EXPECT_EQ(manager_.device_at(0, log_).host_adapter, CdxDevice::kVirtualHostAdapter);
    for (std::int32_t index = 1; index <= 3; ++index) {
        const CdxDevice device = manager_.device_at(index, log_);
        // The virtual device takes index 0, so device indexes run one ahead of bus numbers: index
        // 1 is bus 0.
        EXPECT_EQ(device.host_adapter, index - 1);
        EXPECT_EQ(device.target_id, 0);
        EXPECT_EQ(device.path, servers_[index - 1].path());
        EXPECT_EQ(device.peripheral_type, 5);
    }
    try {
        manager_.device_at(4, log_);
        ADD_FAILURE() << "no device 4";
    } catch (const QK_X& error) {
        EXPECT_EQ(error.GetValue(), -27807);
    }

    // Bus 2 is the last one. The adapter count is 3 and leaves the virtual device out, unlike
    // device_count.
    aspi::host_adapter_inquiry inquiry{.host_adapter = 2};
    EXPECT_EQ(manager_.execute(inquiry), aspi::kDone);
    EXPECT_EQ(inquiry.adapter_count, 3);
    EXPECT_EQ(std::string(inquiry.identifier.data()), "socket");
    EXPECT_EQ(inquiry.target_count, 1);
    EXPECT_EQ(inquiry.max_transfer, 65536u);
    inquiry.host_adapter = 3;
    EXPECT_EQ(manager_.execute(inquiry), aspi::kInvalidHostAdapter);
}

// Nodes with the same host and channel share a number, and each socket gets its own. Numbers are
// given in order of first appearance: host 0 channel 0 is 0, its channel 1 is 1, host 2 is 2 and
// the first socket 3. The later node on host 2 goes back to 2, and the second socket gets 4, so
// the gap at host 1 leaves no hole.
TEST(CdxBusNumbers, AreDenseOverHostAdaptersChannelsAndSockets) {
    const auto node = [](std::int32_t host, std::int32_t channel, std::int32_t target) {
        return platform::ScsiNode{.address = {host, channel, target, 0}};
    };
    const std::vector<platform::ScsiNode> nodes = {
        node(0, 0, 0),       node(0, 0, 3), node(0, 1, 0),       node(2, 0, 1),
        {.is_socket = true}, node(2, 0, 4), {.is_socket = true},
    };
    EXPECT_EQ(number_buses(nodes), (std::vector<std::uint8_t>{0, 0, 1, 2, 3, 2, 4}));
}

// One answer of the drive and the three status fields it must produce in the request.
struct OutcomeRow {
    const char* name;
    Answer answer;
    std::uint8_t request_status;
    std::uint32_t host_status;
    std::uint8_t target_status;
};

TEST_F(CdxDeviceManagerTest, TranslatesEveryOutcomeIntoTheRequestBlock) {
    // A status from the drive itself goes to target_status, one from the host side to host_status.
    // Host statuses without a translation are kept as 0x200 plus their value, so 5 becomes 0x205.
    const OutcomeRow rows[] = {
        {"good", Answer::Good(), aspi::kDone, 0, 0},
        {"check condition", Answer::Check(3, 0x0C, 0), aspi::kError, 0, 2},
        {"busy", Answer{.status = 8}, aspi::kError, 0, 8},
        {"no connection", Answer{.host_status = 1}, aspi::kError, 17, 0},
        {"time-out", Answer{.host_status = 3}, aspi::kError, 9, 0},
        {"host error", Answer{.host_status = 7}, aspi::kError, 18, 0},
        {"bad target", Answer{.host_status = 4}, aspi::kNoDevice, 0, 0},
        {"another host status", Answer{.host_status = 5}, aspi::kError, 0x205, 0},
    };
    for (const OutcomeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The fault serves one command and is then used up, so no row affects the next.
        models_[1].AddFault({.opcode = 0, .times = 1, .answer = row.answer});
        aspi::scsi_request request = TestUnitReady(1);
        // The return value is kPending even when the request fails; the outcome is found only in
        // the block.
        EXPECT_EQ(manager_.execute(request), aspi::kPending);
        EXPECT_EQ(request.status, row.request_status);
        EXPECT_EQ(request.host_status, row.host_status);
        EXPECT_EQ(request.target_status, row.target_status);
        // A wait of zero succeeds, so completion was signalled before execute returned, on
        // failures too.
        EXPECT_EQ(completion_.wait(0), 0);
        if (row.target_status == 2) {
            EXPECT_EQ(request.sense[2], 3);
            EXPECT_EQ(request.sense[12], 0x0C);
        }
    }
}

TEST_F(CdxDeviceManagerTest, RefusesWhatNoDriveCanTake) {
    // One block of 2048 bytes above the maximum transfer of 65536 that the adapter inquiry
    // reports.
    std::vector<std::uint8_t> data(65536 + 2048);
    aspi::scsi_request big{.host_adapter = 0,
                           .flags = aspi::kFlagDataOut,
                           .data_length = 65536 + 2048,
                           .data = data.data(),
                           .cdb_length = 10};
    big.cdb = {0x2A};
    (void)manager_.execute(big);
    EXPECT_EQ(big.status, aspi::kBufferTooBig);

    // Each bus has a single target, number 0, so target 3 has nobody behind it.
    aspi::scsi_request nobody = TestUnitReady(0);
    nobody.target = 3;
    (void)manager_.execute(nobody);
    EXPECT_EQ(nobody.status, aspi::kNoDevice);
}

TEST_F(CdxDeviceManagerTest, ExclusiveAccessShutsOthersOut) {
    // The argument is a device index, not a bus: 1 means the drive of servers_[0], because index 0
    // is the virtual device.
    EXPECT_EQ(manager_.exclusive_access(1, true), 0);
    EXPECT_EQ(platform::ScsiDevice::Open(servers_[0].path(), false).error, EBUSY);
    aspi::scsi_request request = TestUnitReady(0);
    (void)manager_.execute(request);
    EXPECT_EQ(request.target_status, 2);  // no medium, but the drive answered
    // An index without a device gives an error code here, whereas device_at throws.
    EXPECT_EQ(manager_.exclusive_access(9, true), ENODEV);
}

TEST_F(CdxDeviceManagerTest, ASystemErrorIsTheHostAdaptersStatus) {
    // Another program holds the drive: the node does not open.
    auto holder = platform::ScsiDevice::Open(servers_[2].path(), true);
    ASSERT_EQ(holder.error, 0);
    aspi::scsi_request request = TestUnitReady(2);
    (void)manager_.execute(request);
    EXPECT_EQ(request.status, aspi::kError);
    // Errors of the system are reported as 0x100 plus errno, which keeps them apart from the 0x200
    // range of host statuses. With EBUSY at 16, as on Linux, the result is 0x110.
    EXPECT_EQ(request.host_status, 0x100u + EBUSY);
}

}  // namespace
}  // namespace block_device::recording
