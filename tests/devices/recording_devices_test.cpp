/*
 * Checks what the device layer says of several modelled drives at once, and how device_rt_stream
 * turns byte offsets into block transfers. The first test asks the manager and the free functions
 * about four drives, whose buses follow the order of adding. The second writes with and without a
 * handler that agrees to smaller transfers, then reads the data back.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "devices/mmc/device.h"
#include "devices/recording/drive_tests.h"
#include "devices/recording/padus_device_manager.h"
#include "devices/stream/device_rt_stream.h"
#include "drive_fixture.h"
#include "feedback/alert.h"
#include "model/image/device_identity.h"

namespace block_device {
namespace {

device DriveAt(std::int16_t bus) { return device(device_id{.transport = kPadusTransport, .bus = bus}); }

class RecordingDevicesTest : public DriveFixture {};

TEST_F(RecordingDevicesTest, DescribeWhatEachDriveDoes) {
    AddRecorder({.profiles = {0x0011, 0x0014, 0x0009}});
    AddRecorder({.product = "CD-R",
                 .profiles = {},
                 .write_speeds = {706, 1412},
                 .refuses_get_configuration = true,
                 .capabilities_write_bits = 0x01});
    AddRecorder({.vendor = "QUANTUM", .product = "DLT8000", .peripheral_type = 1});
    // Lists DVD-R and DVD+RW but no CD profile; the checks below expect it to read and not to
    // write.
    AddRecorder({.profiles = {0x0011, 0x001A}});
    Search();

    const auto manager = PadusDeviceManager::GetCCDxDeviceMgr();
    EXPECT_EQ(manager->capabilities(0), 0u);
    // The manager counts from 1, so its drive 2 is bus 1, and 0 names no drive. Bit 0 goes with
    // reading and bit 1 with writing: the first two drives have both, the tape neither, the last
    // only the first.
    EXPECT_EQ(manager->capabilities(1), 0b011u);
    EXPECT_EQ(manager->capabilities(2), 0b011u);
    EXPECT_EQ(manager->capabilities(3), 0u);
    EXPECT_EQ(manager->capabilities(4), 0b001u);
    EXPECT_EQ(manager->transfer_length(1), 26u);
    EXPECT_EQ(manager->write_speed_bits(2), (1u << 2) | (1u << 4));
    EXPECT_EQ(manager->blanking_speed_factor(2), 8u);
    EXPECT_EQ(manager->drive_name(2), servers_[1]->path());

    struct Row {
        std::int16_t bus;
        bool writes;
        bool reads;
        Image::target_types kind;
    };
    const Row rows[] = {
        {0, true, true, Image::target_types::MtFujiRecorder},
        {1, true, true, Image::target_types::CDRecorder},
        {2, false, false, Image::target_types::Tape},
        {3, false, true, Image::target_types::MtFujiRecorder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bus);
        device drive = DriveAt(row.bus);
        EXPECT_EQ(isWinDevice(drive), row.writes);
        EXPECT_EQ(isReadDevice(drive), row.reads);
        EXPECT_EQ(Image::GetDeviceKind(device_queries(drive)), row.kind);
    }

    device cd_recorder = DriveAt(1);
    const padus_device recorder(cd_recorder.id(), cd_recorder.inquiry_data());
    EXPECT_EQ(recorder.write_speeds(), (std::vector<std::uint32_t>{1, 2, 4, 8}));
    EXPECT_EQ(recorder.device_type(), 64);
}

TEST_F(RecordingDevicesTest, AStreamWritesWholeBlocksAndSmallerPiecesWhenAgreed) {
    drives::MmcDriveModel& model = AddRecorder();
    Search();
    model.Load(drives::Medium::DvdPlusRw);
    device drive = DriveAt(0);
    device_rt_stream stream(drive);

    const std::vector<std::uint8_t> bytes(131072, 0x5A);
    // 5,000 bytes hold two whole blocks, so 4,096 are moved and 904 are left to the caller. 1,000
    // bytes hold none: nothing moves, and that is no error.
    EXPECT_EQ(stream.write_at(0, std::span(bytes).first(5000)), (rt_stream::transfer{4096, 0}));
    EXPECT_EQ(stream.write_at(0, std::span(bytes).first(1000)), (rt_stream::transfer{0, 0}));
    EXPECT_EQ(stream.get_file_size().size, 2298496LL * 2048);

    // Nobody agrees: the host adapter's refusal stands.
    EXPECT_EQ(stream.write_at(0, bytes).status, status::kTransferTooLarge);

    int asked = 0;
    const AlertHandler previous = SetAlertHandler([&](const AlertRequest&) {
        ++asked;
        return AlertAnswer::Accept;
    });
    EXPECT_EQ(stream.write_at(2048 * 10, bytes), (rt_stream::transfer{131072, 0}));
    EXPECT_EQ(stream.reduced_transfer_size(), 65536u);
    // Once agreed, the smaller size stays with the stream, so this write asks nobody and asked
    // remains 1.
    EXPECT_EQ(stream.write_at(0, bytes), (rt_stream::transfer{131072, 0}));
    // The handler holds asked by reference and must be gone before the test's locals are.
    SetAlertHandler(previous);
    EXPECT_EQ(asked, 1);

    // A drive that reports blocks of no bytes gets no transfer.
    device odd = DriveAt(0);
    // Eight zero bytes give a last block and a block length of 0. The fault answers only once, and
    // the read through odd below still has to throw.
    model.AddFault(
        {.opcode = 0x25, .times = 1, .answer = drives::Answer::Good(std::vector<std::uint8_t>(8))});
    device_rt_stream refused(odd);
    EXPECT_EQ(refused.write_at(0, std::span(bytes).first(2048)).status, rt_stream::kUnsupported);
    std::vector<std::uint8_t> block(2048);
    EXPECT_THROW(odd.read(block, 0), QK_X);

    std::vector<std::uint8_t> back(2048 * 4);
    // The write at block 10 covered blocks 10 to 73 and the one at 0 ended at 63, so blocks 70 to
    // 73 prove that the later part of a divided transfer landed in its place.
    EXPECT_EQ(stream.read_at(2048 * 70, back), (rt_stream::transfer{back.size(), 0}));
    EXPECT_TRUE(std::ranges::all_of(back, [](std::uint8_t byte) { return byte == 0x5A; }));
}

}  // namespace
}  // namespace block_device
