/*
 * Sends raw SCSI commands to a modelled tape drive through the real device layer, then checks the
 * replies and the tape file. The fixture serves the model on a socket, points the device search at
 * it and opens the drive; Run then carries one command at a time.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "drive_fixture.h"
#include "output/block_device/devices/device.h"
#include "support/drives/tape_drive_model.h"

namespace block_device {
namespace {

// The tape model answers the stream commands as a drive does, and keeps its tape as SIMH records.
class TapeModelTest : public DriveFixture {
protected:
    TapeModelTest() {
        std::filesystem::create_directory(folder_ / "tape");
        server_.emplace(folder_ / "tape.socket", tape_);
        platform::SetScsiSearch(std::vector<std::string>{server_->path()});
        PadusDeviceManager::Cleanup();
        tape_.Load();
        drive_.emplace(device_id{.transport = kPadusTransport});
    }
    std::int32_t Run(std::vector<std::uint8_t> cdb, std::uint32_t direction, std::span<std::uint8_t> data,
                     sense_data* sense = nullptr) {
        command sent(*drive_, cdb, direction, data);
        sent.execute(kNoTimeLimit);
        return sent.status(sense);
    }

    // The order of these three matters: members are destroyed in reverse, so the drive closes
    // before the server stops, and the server stops before the model it serves is gone.
    drives::TapeDriveModel tape_{folder_ / "tape"};
    std::optional<drives::DriveServer> server_;
    std::optional<device> drive_;
};

TEST_F(TapeModelTest, WritesLabelledRecordsAndReadsThemBack) {
    EXPECT_EQ(drive_->inquiry_data().type(), peripheral_type::SequentialAccess);
    EXPECT_TRUE(drive_->inquiry_data().product().starts_with("DLT"));

    // Sets a block length of 80, so the fixed-block writes below can ask for one block and send 80
    // bytes.
    std::vector<std::uint8_t> select = {0, 0, 0x10, 8, 0x7F, 0, 0, 0, 0, 0, 0, 80};
    EXPECT_EQ(Run({0x15, 0, 0, 0, 12, 0}, kDataOut, select), 0);
    std::vector<std::uint8_t> label(80, 'V');
    EXPECT_EQ(Run({0x0A, 1, 0, 0, 1, 0}, kDataOut, label), 0);
    EXPECT_EQ(Run({0x10, 0, 0, 0, 1, 0}, kNoData, {}), 0);
    std::vector<std::uint8_t> block(80, 'D');
    EXPECT_EQ(Run({0x0A, 1, 0, 0, 1, 0}, kDataOut, block), 0);

    std::vector<std::uint8_t> position(20);
    EXPECT_EQ(Run({0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kDataIn, position), 0);
    // Label, tape mark and data block each count as one position.
    EXPECT_EQ(position[7], 3);

    EXPECT_EQ(Run({0x01, 0, 0, 0, 0, 0}, kNoData, {}), 0);
    std::vector<std::uint8_t> back(100);
    sense_data sense;
    // A longer buffer than the record: incorrect length, with the residue in the information field.
    EXPECT_EQ(Run({0x08, 0, 0, 0, 100, 0}, kDataIn, back, &sense), status::kIncorrectLength);
    // 100 bytes asked for less the 80 in the record.
    EXPECT_EQ(drives::Get32(&sense.bytes[3]), 20u);
    EXPECT_EQ(back[79], 'V');
    // The tape mark.
    EXPECT_EQ(Run({0x08, 0, 0, 0, 100, 0}, kDataIn, back, &sense), 0x000001);
    EXPECT_TRUE(sense.bytes[2] & 0x80);

    const auto simh = test::ReadFile(tape_.TapePath());
    // A record is its 80 bytes between two 4-byte lengths, 88 in all, and the tape mark is a
    // single 4-byte zero. The label's closing length is therefore at 4 + 80 = 84 and the mark at
    // 88.
    ASSERT_EQ(simh.size(), 88u + 4 + 88);
    EXPECT_EQ(simh[0], 80);
    EXPECT_EQ(simh[84], 80);
    EXPECT_EQ(simh[88], 0);

    tape_.Load(true);
    // The new tape is write-protected, so the same write that worked before is now refused.
    EXPECT_EQ(Run({0x0A, 1, 0, 0, 1, 0}, kDataOut, block), 0x072700);
    EXPECT_EQ(tape_.UnloadedTapes().size(), 1u);
}

}  // namespace
}  // namespace block_device
