/*
 * Records a random image through DDPTarget onto a modelled tape drive, then reads the tape back
 * and checks its labels, descriptor records and data. The fixture puts the model behind a socket
 * where the engine finds it as a drive, while handles into one AVTree carry settings in and device
 * state out. A recording runs Setup, prepare, preroll, the stream writes and end_of_image, in that
 * order. When the target asks for another tape, the alert handler notes the text and lets the test
 * load one. Further tests cover the label builders alone and the commands that tape_device sends.
 */
#include <gmock/gmock.h>

#include "core/errors/ddp_messages.h"
#include "core/errors/recording_messages.h"
#include "core/tree/av_tree.h"
#include "drive_fixture.h"
#include "feedback/alert.h"
#include "model/image/device_info.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"
#include "output/ddp/ddp_package.h"
#include "output/targets/ddp_target.h"
#include "support/ansi_tape.h"
#include "support/bytes.h"
#include "support/drives/tape_drive_model.h"
#include "support/errors.h"
#include "support/files.h"

namespace block_device {
namespace {

using test::Bytes;
using test::LabelledFile;
using test::LabelledTape;
using testing::ElementsAre;

// 1328 sectors of 2048 bytes are 2,719,744 bytes, exactly 83 tape blocks of 32,768. A layer break
// at sector 672 also falls on a block edge, with 42 blocks before it and 41 after.
constexpr std::uint32_t kSectors = 1328;
constexpr std::size_t kRing = 131'072;

// Needs offset + length to lie within bytes. Zero bytes are kept, since the string is built from a
// range.
std::string Text(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length) {
    return {bytes.begin() + offset, bytes.begin() + offset + length};
}

Bytes Joined(const std::vector<std::vector<std::uint8_t>>& blocks) {
    Bytes all;
    for (const auto& block : blocks) all.insert(all.end(), block.begin(), block.end());
    return all;
}

class DDPTape : public DriveFixture {
protected:
    DDPTape() {
        std::filesystem::create_directory(folder_ / "tape");
        tape_ = std::make_unique<drives::TapeDriveModel>(folder_ / "tape");
        servers_.push_back(std::make_unique<drives::DriveServer>(folder_ / "tape.socket", *tape_));
        // Search() lists only the sockets already in servers_, so the tape's server has to be
        // added first.
        Search();
        info_.SetTransferByteCount(image_.size());
        previous_alerts_ = SetAlertHandler([this](const AlertRequest& request) {
            // The text is noted before the hook runs, and the hook has loaded the next tape before
            // Accept lets the target go on.
            alerts_.push_back(request.text);
            if (on_alert_) on_alert_();
            return AlertAnswer::Accept;
        });
    }
    // The handler captures this, so the previous one goes back before the members it uses are
    // destroyed.
    ~DDPTape() override { SetAlertHandler(previous_alerts_); }

    // Each call builds a new target, but all of them point to the same package_, whose state
    // therefore carries over from one recording to the next.
    std::unique_ptr<DDPTarget> Target() {
        const device drive(device_id{.transport = kPadusTransport, .bus = 0});
        return std::make_unique<DDPTarget>(sink_, &package_, drive, nullptr, kRing);
    }

    // Zero stands for a single layer. With 672 the break lies at 672 * 2048 = 1,376,256 bytes, and
    // the ull suffix makes that product 64 bits wide. A failed ASSERT_TRUE leaves only this
    // function, before end_of_image, and the calling test goes on to its own checks.
    void Record(std::uint32_t first_layer_sectors = 0) {
        package_.Setup(script_, nullptr);
        const auto target = Target();
        target->prepare(
            {.total = image_.size(), .first_layer = first_layer_sectors * 2048ull, .sector = 2048});
        target->preroll(false, 0);
        ASSERT_TRUE(target->get_stream().write(image_).moved_all(image_.size()));
        target->end_of_image();
    }

    /// The tapes written, in order: those taken out, then the one in the drive.
    std::vector<LabelledTape> Tapes() const {
        std::vector<LabelledTape> tapes;
        for (const std::string& path : tape_->UnloadedTapes())
            tapes.push_back(test::ReadLabelledTape(test::ReadSimhTape(path)));
        // An ejected tape stays at TapePath() and joins the unloaded ones only when another is
        // loaded, so the last tape is read on its own here.
        tapes.push_back(test::ReadLabelledTape(test::ReadSimhTape(tape_->TapePath())));
        return tapes;
    }

    const test::CapturedDiagnostics quiet_;
    std::unique_ptr<drives::TapeDriveModel> tape_;
    // Must stay above the handles below, which are built from its address. They are const, yet
    // their setters change the values held in this tree.
    AVTree tree_;
    const Image::ImageScript script_{EditorEmbryo::ForRoot(&tree_)};
    const Image::ImageSink sink_ = script_.GetImageSink();
    const Image::ImageInfo info_ = script_.GetImageInfo();
    const Image::MasterOptions master_ = script_.GetImageOptions().GetMasterOptions();
    DVD_DDPPackage package_{nullptr};
    const Bytes image_ = test::RandomBytes(kSectors * 2048, 20);
    std::vector<std::string> alerts_;
    std::function<void()> on_alert_;
    AlertHandler previous_alerts_;
};

TEST_F(DDPTape, HoldsTheIdentifierTheLeadInAndTheImageBetweenTheirLabels) {
    tape_->Load();
    Record();

    const std::vector<LabelledTape> tapes = Tapes();
    ASSERT_EQ(tapes.size(), 1u);
    const LabelledTape& tape = tapes[0];
    EXPECT_EQ(tape.volume_label.substr(0, 10), "VOL1REEL1 ");
    EXPECT_EQ(tape.volume_label.substr(37, 14), "Owner         ");
    EXPECT_EQ(tape.volume_label[79], '4');
    ASSERT_EQ(tape.files.size(), 3u);
    EXPECT_EQ(tape.marks_after_files, 1);
    EXPECT_FALSE(tape_->HasTape());

    struct Row {
        const char* name;
        const char* hdr2;
        std::size_t blocks;
        const char* block_count;
    };
    // HDR2 gives F, then five digits of block length and five of record length. The lead-in is one
    // block of 16 sectors of 2054 bytes, 32,864 in all; the image is 2,719,744 / 32,768 = 83
    // blocks.
    const Row rows[] = {{"DDPID", "HDR2F0012800128", 3, "000003"},
                        {"CONTROL.DAT", "HDR2F3286402054", 1, "000001"},
                        {"MAIN.DAT", "HDR2F3276802048", 83, "000083"}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(rows[k].name);
        const LabelledFile& file = tape.files[k];
        EXPECT_EQ(file.Identifier(), rows[k].name);
        EXPECT_EQ(file.Sequence(), "000" + std::to_string(k + 1));
        EXPECT_EQ(file.hdr2.substr(0, 15), rows[k].hdr2);
        EXPECT_EQ(file.eof2.substr(0, 15), "EOF2" + std::string(rows[k].hdr2 + 4));
        EXPECT_EQ(file.blocks.size(), rows[k].blocks);
        EXPECT_EQ(file.BlockCount(), rows[k].block_count);
        // Columns 4 to 53 must agree in header and trailer. The block count starts at column 54,
        // where the header has zeros, so it stays out of the comparison.
        EXPECT_EQ(file.eof1.substr(4, 50), file.hdr1.substr(4, 50));
    }

    const auto& records = tape.files[0].blocks;
    for (const auto& record : records) EXPECT_EQ(record.size(), 128u);
    EXPECT_EQ(Text(records[0], 0, 8), "DDP 2.00");
    EXPECT_EQ(Text(records[0], 87, 11), "DV1010IB00 ");
    // Columns 14 to 21 hold a sector count and 22 to 29 the first sector: 16 from 193024 (2F200h)
    // for the lead-in, then 1328 from 196608 (30000h) for the image.
    EXPECT_EQ(Text(records[1], 0, 30), "VVVMD2        0000001600193024");
    EXPECT_EQ(records[1][40], '1');
    EXPECT_EQ(Text(records[1], 71, 11), "017CONTROL.");
    EXPECT_EQ(Text(records[2], 0, 30), "VVVMD0        0000132800196608");
    EXPECT_EQ(records[2][40], '0');
    EXPECT_EQ(Text(records[2], 74, 8), "MAIN.DAT");

    const auto& control = tape.files[1].blocks[0];
    ASSERT_EQ(control.size(), 32'864u);
    // A six-byte header comes before the data of each sector, hence offset 6. The first data
    // sector is 030000h and the last 03052Fh, which is 196608 + 1328 - 1 = 197935. The explicit
    // length of 17 keeps the zero bytes, the first of which would otherwise end the string.
    EXPECT_EQ(Text(control, 6, 17),
              std::string("\x01\x02\x01\x00\x00\x03\x00\x00\x00\x03\x05\x2F\x00\x00\x00\x00\x00", 17));
    for (std::size_t sector = 2; sector < 16; ++sector)
        EXPECT_EQ(Text(control, sector * 2054, 6), std::string("\0\0\0\0\0\xC0", 6)) << sector;

    for (const auto& block : tape.files[2].blocks) EXPECT_EQ(block.size(), 32'768u);
    EXPECT_TRUE(Joined(tape.files[2].blocks) == image_);
}

TEST_F(DDPTape, GoesOnToASecondTapeAtTheLayerBreak) {
    master_.SetLayerCount(2);
    info_.SetFirstLayerSectorCount(672);
    for (const bool opposite : {false, true}) {
        SCOPED_TRACE(opposite);
        master_.GetLayerOptions().SetIsOppositeTrackPath(opposite);
        // The recording before may have left the package on the second layer, so each pass puts it
        // back to the first.
        package_.SetCurrentLayerIndex(0);
        alerts_.clear();
        tape_->Load();
        on_alert_ = [&] { tape_->Load(); };
        Record(672);

        // The first pass leaves two tapes and the second brings the list to four, so the tapes of
        // the current pass are the last two.
        const std::vector<LabelledTape> all = Tapes();
        ASSERT_GE(all.size(), 2u);
        const LabelledTape& first = all[all.size() - 2];
        const LabelledTape& second = all.back();
        EXPECT_THAT(alerts_, ElementsAre(testing::HasSubstr(msg::kInsertSecondLayerMedia.text)));

        ASSERT_EQ(first.files.size(), 3u);
        EXPECT_EQ(first.files[2].blocks.size(), 42u);
        EXPECT_EQ(Text(first.files[0].blocks[2], 14, 8), "00000672");
        EXPECT_EQ(second.volume_label.substr(0, 10), "VOL1REEL1 ");
        const auto& identifier = second.files[0].blocks;
        // Fatal on a mismatch, because the fixed-size span below takes 128 bytes from this record.
        ASSERT_EQ(identifier[0].size(), DDPID_DescriptorAcc::kSize);
        DDPID_DescriptorAcc read;
        read.SetRecord(std::span<const std::uint8_t, DDPID_DescriptorAcc::kSize>(identifier[0].data(), 128));
        EXPECT_EQ(read.GetLayer(), 1);
        const LabelledFile& second_main = second.files.back();
        EXPECT_EQ(second_main.blocks.size(), 41u);
        EXPECT_EQ(second_main.Identifier(), "MAIN.DAT");
        Bytes both = Joined(first.files[2].blocks);
        const Bytes rest = Joined(second_main.blocks);
        both.insert(both.end(), rest.begin(), rest.end());
        EXPECT_TRUE(both == image_);

        // With the opposite track path the second tape has no CONTROL.DAT, so both its files and
        // its identifier records drop from three to two.
        if (!opposite) {
            ASSERT_EQ(second.files.size(), 3u);
            EXPECT_EQ(identifier.size(), 3u);
            EXPECT_EQ(second.files[1].Identifier(), "CONTROL.DAT");
        } else {
            ASSERT_EQ(second.files.size(), 2u);
            ASSERT_EQ(identifier.size(), 2u);
            // The second layer has 1328 - 672 = 656 sectors, and 197279 is the last sector of the
            // first layer: 196608 + 671.
            EXPECT_EQ(Text(identifier[1], 14, 16), "0000065600197279");
            const auto& control = first.files[1].blocks[0];
            EXPECT_EQ(control[6 + 2], 0x31);
            EXPECT_EQ(control[6 + 3], 0x10);
            // The second layer counts on from the complement of the first layer's last sector.
            // 03029Fh inverted is FCFD60h, and 655 sectors further on is FCFFEFh, the end of the
            // data. The end of the first layer, 03029Fh itself, stands at byte 13.
            EXPECT_EQ(Text(control, 6 + 9, 3), "\xFC\xFF\xEF");
            EXPECT_EQ(Text(control, 6 + 13, 3), "\x03\x02\x9F");
            package_.WriteReport(FileSpec(folder_ / "report.txt"), nullptr);
            const std::string report = test::ReadTextFile(folder_ / "report.txt");
            EXPECT_THAT(report,
                        testing::HasSubstr("Number of UDF Volume sectors: 672        (42 ECC blocks)"));
            EXPECT_THAT(report, testing::HasSubstr("Start sector: 3029Fh      (197279)"));
        }
    }
}

TEST_F(DDPTape, AsksForAnotherTapeInPlaceOfAWriteProtectedOne) {
    tape_->Load(/*write_protected=*/true);
    on_alert_ = [&] { tape_->Load(); };
    Record();
    EXPECT_THAT(alerts_, ElementsAre(testing::HasSubstr(msg::kMediaWriteProtected.text)));
    // The refused tape comes out without a single record, and the one loaded in its place gets all
    // three files.
    ASSERT_EQ(tape_->UnloadedTapes().size(), 1u);
    EXPECT_TRUE(test::ReadSimhTape(tape_->UnloadedTapes()[0]).empty());
    EXPECT_EQ(test::ReadLabelledTape(test::ReadSimhTape(tape_->TapePath())).files.size(), 3u);
}

TEST_F(DDPTape, OnlyEjectsWhenNoImageFileIsOpen) {
    tape_->Load();
    package_.Setup(script_, nullptr);
    // Neither prepare nor preroll has run, so the unload must eject the tape without writing
    // labels or marks on it.
    Target()->unlock_and_unload();
    EXPECT_TRUE(test::ReadSimhTape(tape_->TapePath()).empty());
    EXPECT_FALSE(tape_->HasTape());
}

TEST_F(DDPTape, TellsTheHostWhatIsInTheDrive) {
    package_.Setup(script_, nullptr);
    // Taken once, this handle shows the result of each later update, as it reads from the tree.
    const Image::DeviceInfo info = sink_.GetDeviceInfo();
    const auto target = Target();

    target->update_target_info();
    EXPECT_EQ(info.GetDeviceState(), Image::device_state::NoMedia);
    EXPECT_TRUE(info.GetSupportsTAPE());
    // Sense key 02, additional code 3A and qualifier 00 packed into one number: medium not
    // present.
    EXPECT_EQ(info.GetSenseCode(), 0x023A00u);

    struct Row {
        std::uint8_t density;
        bool write_protected;
        std::uint64_t capacity;
        Image::media_state state;
    };
    // Density 7Fh gives a capacity of 0, yet the tape still counts as usable. Only write
    // protection changes the media state and the erasable flag.
    for (const Row& row : {Row{0x18, false, 6'144'000'000, Image::media_state::Usable},
                           Row{0x83, true, 40'960'000'000, Image::media_state::WriteProtected},
                           Row{0x7F, false, 0, Image::media_state::Usable}}) {
        SCOPED_TRACE(row.density);
        tape_->SetDensity(row.density);
        tape_->Load(row.write_protected);
        target->update_target_info();
        EXPECT_EQ(info.GetDeviceState(), Image::device_state::Identified);
        EXPECT_EQ(info.GetMedia(), targetMedia::Tape);
        EXPECT_EQ(sink_.GetCapacity(), row.capacity);
        EXPECT_EQ(info.GetMediaState(), row.state);
        EXPECT_EQ(info.GetIsErasable(), !row.write_protected);
        EXPECT_FALSE(info.GetIsBlank());
    }
}

TEST(AnsiLabels, FollowTheirLayout) {
    // The date 004034 is 3 February 2004: 0 for the century, 04, then day 31 + 3 = 034 of the
    // year. A year of the 1900s has a blank in the first place, so the last day of 1999 is "
    // 99365".
    const std::array hdr1 = FileLabel1("HDR1", "MAIN.DAT", 3, 0, {.year = 2004, .month = 2, .day = 3});
    EXPECT_EQ(std::string(hdr1.data(), 60), "HDR1MAIN.DAT         DVD   00010003000101004034 00000 000000");
    const std::array eof1 = FileLabel1("EOF1", "X", 1, 83, {.year = 1999, .month = 12, .day = 31});
    EXPECT_EQ(std::string(eof1.data() + 41, 19), " 99365 00000 000083");
    const std::array hdr2 = FileLabel2("HDR2", 32'768, 2048);
    EXPECT_EQ(std::string(hdr2.data(), 15), "HDR2F3276802048");
    EXPECT_EQ(std::string(hdr2.data() + 50, 2), "00");
    // The label name and volume take 9 columns and 28 blanks follow, so the owner begins at column
    // 37. 37 + 5 + 37 = 79 puts the 4 in the last of the 80 columns.
    EXPECT_EQ(std::string(VolumeLabel("REEL1", "Owner").data(), 80),
              "VOL1REEL1" + std::string(28, ' ') + "Owner" + std::string(37, ' ') + "4");
}

TEST_F(DDPTape, SpeaksTheStreamCommands) {
    tape_->Load();
    tape_device tape(device_id{.transport = kPadusTransport, .bus = 0}, {});
    // Drops what opening the drive has logged, so that index 0 below means the first command sent
    // by this test.
    tape_->ClearLog();
    tape.set_block_length(80);
    const std::vector<std::uint8_t> block(80, 'x');
    tape.write(block, 0);
    tape.set_block_length(0);
    tape.write(std::vector<std::uint8_t>(100, 'y'), 0);
    tape.write_filemarks(1);
    tape.rewind();
    // The 12 bytes are a 4-byte mode header and an 8-byte block descriptor. With a block length of
    // 80, WRITE sets its fixed bit and counts blocks, here 1; with length 0 it clears the bit and
    // counts bytes, here 100.
    EXPECT_THAT(CommandsOf(*tape_, 0x15)[0], ElementsAre(0x15, 0, 0, 0, 12, 0));
    EXPECT_THAT(CommandsOf(*tape_, 0x0A)[0], ElementsAre(0x0A, 1, 0, 0, 1, 0));
    EXPECT_THAT(CommandsOf(*tape_, 0x0A)[1], ElementsAre(0x0A, 0, 0, 0, 100, 0));

    // A block read into a larger buffer gives its length; a tape mark ends the reading there.
    std::vector<std::uint8_t> buffer(65'536);
    EXPECT_EQ(tape.read_block(buffer), 80u);
    EXPECT_EQ(tape.read_block(buffer), 100u);
    EXPECT_EQ(tape.read_block(buffer), 0u);
    tape.rewind();
    EXPECT_EQ(tape.space(tape_device::kFileMarks, 1), 0);
    EXPECT_EQ(tape.read_position(), 3u);
    tape.rewind();
    // Only two blocks precede the mark, so spacing over five stops there: the result is 1 instead
    // of 0, and the position is 3, just past the mark.
    EXPECT_EQ(tape.space(tape_device::kBlocks, 5), 1);
    EXPECT_EQ(tape.read_position(), 3u);

    tape.set_block_length(32'768);
    command read(tape, kDataIn, buffer);
    // 65,536 bytes are two blocks of 32,768, so the CDB has the fixed bit and a count of 2. The
    // 1000 bytes further down do not fill one block and are refused with kZeroTransfer.
    tape.fill_read10(read, 65'536, 0);
    std::array<std::uint8_t, base_command::kMaxCdb> cdb{};
    read.get_cdb(cdb);
    EXPECT_THAT(std::span(cdb).first(6), ElementsAre(0x08, 1, 0, 0, 2, 0));
    EXPECT_QK_X(tape.fill_read10(read, 1000, 0), tape_device::kZeroTransfer);

    tape.set_compression(false);
    tape.set_compression(true);
    // The page format bit is set because a mode page is sent, unlike the block length command
    // above, whose second byte is 0.
    EXPECT_EQ(CommandsOf(*tape_, 0x15).back()[1], 0x10);
}

}  // namespace
}  // namespace block_device
