/*
 * Checks the modelled drives themselves, so that tests built on them rest on known behaviour. The
 * tape part sends raw CDBs through a device and compares status, sense data and the SIMH file on
 * disk. The CD part writes an ISO image through mt_fuji_recorder and has command line tools read
 * back the medium and its cue sheet. Both work through sockets that the search must list before a
 * device is opened.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "devices/mmc/device.h"
#include "devices/mmc/device_manager.h"
#include "drive_fixture.h"
#include "support/drives/tape_drive_model.h"

namespace block_device {
namespace {

// The tape model answers the stream commands as a drive does, and keeps its tape as SIMH records.
class TapeModelTest : public DriveFixture {
protected:
    TapeModelTest() {
        std::filesystem::create_directory(folder_ / "tape");
        server_.emplace(folder_ / "tape.socket", tape_);
        // The server is held in server_ and not in servers_, so Search() would not list it and the
        // search is set directly. Cleanup then forgets drives found earlier, and the device is
        // opened last, once the socket can be found and a tape is in.
        platform::SetScsiSearch(std::vector<std::string>{server_->path()});
        PadusDeviceManager::Cleanup();
        tape_.Load();
        drive_.emplace(device_id{.transport = kPadusTransport});
    }
    // Returns 0 on success, otherwise sense key, additional code and qualifier in one number. The
    // full sense data goes to sense if the caller passes it.
    std::int32_t Run(std::vector<std::uint8_t> cdb, std::uint32_t direction, std::span<std::uint8_t> data,
                     sense_data* sense = nullptr) {
        command sent(*drive_, cdb, direction, data);
        sent.execute(kNoTimeLimit);
        return sent.status(sense);
    }

    drives::TapeDriveModel tape_{folder_ / "tape"};
    std::optional<drives::DriveServer> server_;
    std::optional<device> drive_;
};

TEST_F(TapeModelTest, ALoneTapeDriveIsFound) {
    const device_manager found;
    ASSERT_EQ(found.devices().size(), 1u);
    EXPECT_EQ(found.devices()[0].inquiry_data().product(), "DLT8000");
}

TEST_F(TapeModelTest, WritesLabelledRecordsAndReadsThemBack) {
    EXPECT_EQ(drive_->inquiry_data().type(), peripheral_type::SequentialAccess);
    EXPECT_TRUE(drive_->inquiry_data().product().starts_with("DLT"));

    // A 4-byte header announces an 8-byte descriptor, whose last three bytes set the block length
    // to 80. From then on a WRITE with the fixed bit and a count of 1 takes 80 bytes.
    std::vector<std::uint8_t> select = {0, 0, 0x10, 8, 0x7F, 0, 0, 0, 0, 0, 0, 80};
    EXPECT_EQ(Run({0x15, 0, 0, 0, 12, 0}, kDataOut, select), 0);
    std::vector<std::uint8_t> label(80, 'V');
    EXPECT_EQ(Run({0x0A, 1, 0, 0, 1, 0}, kDataOut, label), 0);
    EXPECT_EQ(Run({0x10, 0, 0, 0, 1, 0}, kNoData, {}), 0);
    std::vector<std::uint8_t> block(80, 'D');
    EXPECT_EQ(Run({0x0A, 1, 0, 0, 1, 0}, kDataOut, block), 0);

    std::vector<std::uint8_t> position(20);
    EXPECT_EQ(Run({0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kDataIn, position), 0);
    // The label, the tape mark and the data block each advance the position by one.
    EXPECT_EQ(position[7], 3);

    EXPECT_EQ(Run({0x01, 0, 0, 0, 0, 0}, kNoData, {}), 0);
    std::vector<std::uint8_t> back(100);
    sense_data sense;
    // A longer buffer than the record: incorrect length, with the residue in the information field.
    EXPECT_EQ(Run({0x08, 0, 0, 0, 100, 0}, kDataIn, back, &sense), status::kIncorrectLength);
    // 100 bytes asked for less the 80 in the record leave 20. The record's data arrives all the
    // same, up to byte 79.
    EXPECT_EQ(drives::Get32(&sense.bytes[3]), 20u);
    EXPECT_EQ(back[79], 'V');
    // The tape mark.
    EXPECT_EQ(Run({0x08, 0, 0, 0, 100, 0}, kDataIn, back, &sense), 0x000001);
    // The top bit of byte 2 is the file mark flag of the sense data.
    EXPECT_TRUE(sense.bytes[2] & 0x80);

    const auto simh = test::ReadFile(tape_.TapePath());
    // A SIMH record has its length in four bytes before and after the data: 4 + 80 + 4 = 88. A
    // tape mark is a single zero length, so the second length of the label is at 84 and the mark
    // at 88.
    ASSERT_EQ(simh.size(), 88u + 4 + 88);
    EXPECT_EQ(simh[0], 80);
    EXPECT_EQ(simh[84], 80);
    EXPECT_EQ(simh[88], 0);

    tape_.Load(true);
    // Sense key 07 with code 27 00 means write protected. Loading this tape has moved the written
    // one to the unloaded list.
    EXPECT_EQ(Run({0x0A, 1, 0, 0, 1, 0}, kDataOut, block), 0x072700);
    EXPECT_EQ(tape_.UnloadedTapes().size(), 1u);
}

}  // namespace
}  // namespace block_device

#include "devices/recorder/mt_fuji_recorder.h"
#include "support/shell.h"

namespace block_device {
namespace {

class CdModelTest : public DriveFixture {};

// A CD is written from its pregap on; the bin keeps the sectors from block 0 on, under a cue sheet.
TEST_F(CdModelTest, KeepsACdThatAReaderReads) {
    drives::MmcDriveModel& model = AddRecorder({.product = "CD-R", .profiles = {0x0009, 0x000A}});
    Search();
    model.Load(drives::Medium::CdR);
    const device identity(device_id{.transport = kPadusTransport});
    mt_fuji_recorder recorder(identity.id(), identity.inquiry_data());
    recorder.set_block_length(2048);

    test::WriteFile(folder_ / "tree/README.TXT", "a disc");
    test::OutputOf("genisoimage -quiet -V MODELDISC -o " + test::Quoted(folder_ / "disc.iso") + " " +
                   test::Quoted(folder_ / "tree"));
    const test::Bytes image = test::ReadFile(folder_ / "disc.iso");

    std::vector<std::uint8_t> page(60);
    // The write parameters page is read first and sent back with one byte changed, so its other
    // settings stay as the drive had them. It follows an 8-byte header and is 52 bytes long.
    recorder.mode_sense(0x05, page);
    page[8 + 4] = 8;  // Mode 1 blocks
    recorder.mode_select(std::span(page).first(8 + 52));
    // In pieces of 32 blocks, as much as the host adapter takes.
    const auto write = [&](std::span<const std::uint8_t> bytes, std::int32_t first) {
        for (std::size_t at = 0; at < bytes.size(); at += 32 * 2048) {
            const std::size_t size = std::min<std::size_t>(32 * 2048, bytes.size() - at);
            // The sum is signed so that pregap addresses work, and the cast keeps their two's
            // complement form: -150 is sent as FFFFFF6Ah. The 150 pregap sectors go out as four
            // pieces of 32 and one of 22, which starts at -22.
            recorder.write(bytes.subspan(at, size),
                           static_cast<std::uint32_t>(first + std::int32_t(at / 2048)));
        }
    };
    write(std::vector<std::uint8_t>(150 * 2048), -150);
    write(image, 0);
    // Flushes the drive's cache before the medium's file is compared.
    recorder.synchronize_cache(0, 0);

    EXPECT_EQ(test::ReadFile(model.MediumPath()), image);
    const std::string tracks = test::OutputOf("cd-info --no-device-info --no-cddb -q --cue-file " +
                                              test::Quoted(model.CueSheetPath()) + " 2>&1");
    EXPECT_NE(tracks.find("CD-DATA (Mode 1)"), std::string::npos) << tracks;
    const std::string volume = test::OutputOf("isoinfo -d -i " + test::Quoted(model.MediumPath()));
    EXPECT_NE(volume.find("Volume id: MODELDISC"), std::string::npos) << volume;
}

}  // namespace
}  // namespace block_device
