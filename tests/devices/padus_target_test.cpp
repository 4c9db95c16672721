/*
 * Records discs on modelled CD drives through the file-set targets and checks what is left behind:
 * the medium's file, the drive's log of commands, the alerts and the reported device state.
 * TargetOn adds a drive, loads it, runs the search and builds a target; Record then takes that
 * target through prepare, preroll, stream writes and end_of_image, in that order. Questions to the
 * user land in the fixture's alert handler, which notes the text and gives back answer_. What a
 * target reports goes through sink_, which is rooted in tree_.
 */
#include "output/targets/file_set/padus_target.h"

#include <algorithm>
#include <ranges>
#include <stdexcept>

#include <gmock/gmock.h>

#include "core/errors/drive_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/recording_messages.h"
#include "core/tree/av_tree.h"
#include "devices/mmc/device.h"
#include "drive_fixture.h"
#include "feedback/alert.h"
#include "feedback/dided_status.h"
#include "model/image/device_info.h"
#include "model/image/image_script.h"
#include "output/targets/file_set/file_set_factory.h"
#include "output/targets/file_set/ostrem_targets.h"
#include "output/targets/file_set/padus_cd_rom_target.h"
#include "output/targets/retry.h"
#include "platform/clock.h"
#include "platform/scsi/scsi_device.h"
#include "storage/rtstream/rt_stream.h"
#include "support/bytes.h"
#include "support/drives/opcodes.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/shell.h"

namespace block_device {
namespace {

using drives::Answer;
using drives::Medium;
using test::Bytes;

namespace op = drives::op;

// A CD recorder of an older kind: no GET CONFIGURATION, CD-R writing told in its capabilities page.
const drives::MmcDriveTraits kCdRecorder{.product = "CD-R",
                                         .profiles = {},
                                         .write_speeds = {706, 1412},
                                         .refuses_get_configuration = true,
                                         .capabilities_write_bits = 0x01};

// A second has 75 frames, so 00:02:00 gives (0 * 60 + 2) * 75 + 0 = 150. The three bytes are taken
// as plain binary, not BCD, and no pregap is subtracted, so the result counts from the pregap's
// start.
std::int32_t MsfFrames(const std::uint8_t* msf) { return (msf[0] * 60 + msf[1]) * 75 + msf[2]; }

class PadusTargetTest : public DriveFixture {
protected:
    // The handler replaced here is kept for the destructor. The lambda reads answer_ at each call,
    // so a test can change its answer between two steps.
    PadusTargetTest() {
        previous_alerts_ = SetAlertHandler([this](const AlertRequest& request) {
            alerts_.push_back(request.text);
            return answer_;
        });
    }
    // The lambda points at this fixture, so the old handler must be back before alerts_ and
    // answer_ are destroyed. The destructor's body runs ahead of the members' own destruction.
    ~PadusTargetTest() override { SetAlertHandler(previous_alerts_); }

    // Leaves model_ and bin_ on the drive it has just added. A test that calls it twice therefore
    // reads the log and the file of the later drive only.
    std::unique_ptr<FileSetTarget> TargetOn(Medium medium, std::uint32_t recorded = 0,
                                            drives::MmcDriveTraits traits = kCdRecorder) {
        model_ = &AddRecorder(std::move(traits));
        model_->Load(medium, recorded);
        Search();
        // Each socket is a bus of its own.
        const auto bus = static_cast<std::int16_t>(models_.size() - 1);
        const device drive(device_id{.transport = kPadusTransport, .bus = bus});
        auto target = MakeCDRomTarget(0, sink_, drive, nullptr);
        // Taken while the disc is loaded, because end_of_image ejects it and the tests read the
        // file after that.
        bin_ = model_->MediumPath();
        // Drops the commands of the search and of building the target, so that a test finds only
        // those of its own steps.
        model_->ClearLog();
        return target;
    }

    // Feeds the image in pieces of 100,000 bytes, which are 48 blocks and 1,696 bytes, so blocks
    // straddle two writes and the target has to join them. A failed ASSERT returns from this
    // function alone; the calling test goes on to its own checks.
    static void Record(FileSetTarget& target, const Bytes& image) {
        target.set_exclusive_access(true);
        target.prepare({.total = image.size(), .sector = 2048});
        target.preroll(false, 8);
        for (std::size_t at = 0; at < image.size(); at += 100'000) {
            // The last piece is what remains: 614,401 bytes go out as six full pieces and one of
            // 14,401.
            const std::size_t count = std::min<std::size_t>(100'000, image.size() - at);
            ASSERT_TRUE(target.get_stream().write(test::Slice(image, at, count)).moved_all(count));
        }
        // Comes before access is given up, since closing still sends the cache, tray and eject
        // commands.
        target.end_of_image();
        target.set_exclusive_access(false);
    }

    // Each entry is a raw command block, so the tests pick out its bytes by their SCSI positions.
    std::vector<std::vector<std::uint8_t>> Commands(std::uint8_t opcode) const {
        return CommandsOf(*model_, opcode);
    }

    const test::CapturedDiagnostics quiet_;
    platform::ManualClock clock_;
    // Must stay ahead of sink_: members are initialised in the order of declaration, and sink_ is
    // made from a pointer to this tree.
    AVTree tree_;
    const Image::ImageSink sink_ = Image::ImageScript(EditorEmbryo::ForRoot(&tree_)).GetImageSink();
    // Null until TargetOn or the test body sets it; the model itself is owned elsewhere.
    drives::MmcDriveModel* model_ = nullptr;
    /// The medium's file, while the disc is in.
    std::string bin_;
    std::vector<std::string> alerts_;
    // Agrees by default, so a question about erasing does not stop a recording unless the test
    // wants it to.
    AlertAnswer answer_ = AlertAnswer::Accept;

private:
    AlertHandler previous_alerts_;
};

// The image lands after a pregap of 150 blocks and before a run-out of two, in one session at once.
TEST_F(PadusTargetTest, RecordsAnImageAsOneDataTrack) {
    // A real ISO 9660 image lets isoinfo read the volume name back from the written medium, a
    // check that does not depend on the byte comparison.
    test::WriteFile(folder_ / "tree/README.TXT", "a disc");
    test::OutputOf("genisoimage -quiet -V PADUSDISC -o " + test::Quoted(folder_ / "disc.iso") + " " +
                   test::Quoted(folder_ / "tree"));
    const Bytes image = test::ReadFile(folder_ / "disc.iso");
    const auto sectors = static_cast<std::int32_t>(image.size() / 2048);

    auto target = TargetOn(Medium::CdR);
    device drive(device_id{.transport = kPadusTransport, .bus = 0});
    EXPECT_EQ(Image::GetDeviceKind(device_queries(drive)), Image::target_types::CDRecorder);
    // The question for the drive's kind may have sent commands, and the checks of order below are
    // about the recording alone.
    model_->ClearLog();
    ASSERT_NE(dynamic_cast<PadusTarget*>(target.get()), nullptr);
    EXPECT_EQ(target->GetDriveName(), servers_[0]->path());
    Record(*target, image);

    Bytes expected = image;
    // The medium's file begins at block 0, so the 150 pregap blocks are not in it. The two added
    // blocks of zeros are the run-out.
    expected.resize(image.size() + 2 * 2048);
    EXPECT_TRUE(test::ReadFile(bin_) == expected);
    const std::string volume = test::OutputOf("isoinfo -d -i " + test::Quoted(bin_));
    EXPECT_NE(volume.find("Volume id: PADUSDISC"), std::string::npos) << volume;

    // Lead-in, the pregap and the start of track 1, and the lead-out after the run-out.
    const auto sheets = model_->ParametersOf(op::kSendCueSheet);
    ASSERT_EQ(sheets.size(), 1u);
    const std::vector<std::uint8_t>& sheet = sheets[0];
    // A cue sheet is a row of 8-byte entries, here starting at bytes 0, 8, 16 and 24. Within an
    // entry come control and address, track, index and data form, and the minute, second and frame
    // stand at offset 5.
    ASSERT_EQ(sheet.size(), 4 * 8u);
    EXPECT_EQ(sheet[1], 0);
    EXPECT_THAT(std::vector(sheet.begin() + 8, sheet.begin() + 12), testing::ElementsAre(0x41, 1, 0, 0x10));
    EXPECT_EQ(MsfFrames(&sheet[8 + 5]), 0);
    EXPECT_THAT(std::vector(sheet.begin() + 16, sheet.begin() + 20), testing::ElementsAre(0x41, 1, 1, 0x10));
    EXPECT_EQ(MsfFrames(&sheet[16 + 5]), 150);
    // Track number 0xAA marks the lead-out. Times on the sheet count from the start of the pregap,
    // so an image of 200 sectors would put it at 150 + 200 + 2 = 352 frames, or 00:04:52.
    EXPECT_EQ(sheet[25], 0xAA);
    EXPECT_EQ(MsfFrames(&sheet[24 + 5]), 150 + sectors + 2);

    const auto select = Commands(op::kModeSelect);
    ASSERT_FALSE(select.empty());
    const auto writes = Commands(op::kWrite10);
    ASSERT_FALSE(writes.empty());
    // The 32-bit block address is read as signed: the pregap starts at 0xFFFFFF6A, which is -150.
    EXPECT_EQ(static_cast<std::int32_t>(drives::Get32(&writes.front()[2])), -150);
    std::int64_t blocks = 0;
    for (const auto& write : writes) {
        // Each write has to begin where the one before it ended, without gap or overlap. After 26
        // blocks from -150, the next address is -124.
        EXPECT_EQ(static_cast<std::int32_t>(drives::Get32(&write[2])), -150 + blocks);
        EXPECT_LE(drives::Get16(&write[7]), 26u);
        blocks += drives::Get16(&write[7]);
    }
    EXPECT_EQ(blocks, 150 + sectors + 2);
    EXPECT_TRUE(Commands(op::kBlank).empty());

    // After the last write: the cache out, the tray let go, the disc out.
    const auto order = model_->Opcodes();
    // Searching the reversed log finds the last write, and base() of that reverse iterator points
    // one past it in forward order. The range up to end() is then what followed the write. The log
    // has to be a named variable, as these iterators point into it.
    const auto last_write = std::ranges::find(order | std::views::reverse, op::kWrite10).base();
    EXPECT_THAT(std::vector(last_write, order.end()),
                testing::ElementsAre(op::kSyncCache, op::kPreventAllow, op::kStartStop));
    // In byte 4 of START STOP UNIT, bit 0 is start and bit 1 is load or eject, so 0x02 stops the
    // disc and sends it out.
    EXPECT_EQ(Commands(op::kStartStop).back()[4], 0x02);
    EXPECT_TRUE(alerts_.empty());
}

// Sizes around the buffers of 26 blocks: the last block of the image is padded with zeros.
TEST_F(PadusTargetTest, PadsTheLastBlock) {
    // 5,000 bytes end inside the third block, 26 * 2048 fill one buffer exactly and need no
    // padding, and 300 * 2048 + 1 leave a single byte for block 301.
    for (const std::size_t size : {std::size_t{5000}, std::size_t{26 * 2048}, std::size_t{300 * 2048 + 1}}) {
        SCOPED_TRACE(size);
        const Bytes image = test::RandomBytes(size, 7);
        // Each size gets a new drive and disc, since the one before has been written and ejected.
        auto target = TargetOn(Medium::CdR);
        Record(*target, image);
        Bytes expected = image;
        // Rounds up to whole blocks and adds the run-out: 5,000 bytes become 3 blocks or 6,144
        // bytes, and with two more blocks 10,240.
        expected.resize((size + 2047) / 2048 * 2048 + 2 * 2048);
        EXPECT_TRUE(test::ReadFile(bin_) == expected);
    }
}

// A second open of the same path shows whether the drive is held: it must fail while access is
// exclusive and succeed once that is released. The refusal may carry any nonzero error.
TEST_F(PadusTargetTest, HoldsTheDriveForTheBuild) {
    auto target = TargetOn(Medium::CdR);
    const std::string path = servers_[0]->path();
    target->set_exclusive_access(true);
    const auto other = platform::ScsiDevice::Open(path, false);
    EXPECT_NE(other.error, 0);
    target->set_exclusive_access(false);
    EXPECT_EQ(platform::ScsiDevice::Open(path, false).error, 0);
}

TEST_F(PadusTargetTest, FindsNoDeviceWhereNoDriveIs) {
    AddRecorder(kCdRecorder);
    Search();
    // The one drive added sits on bus 0, so bus 4 names none. The failure has to come from the
    // constructor itself, before any other call on the target.
    const device elsewhere(device_id{.transport = kPadusTransport, .bus = 4}, inquiry_record{});
    EXPECT_QK_X(PadusTarget(sink_, elsewhere, nullptr), msg::kDriveInitFailure);
}

// Each update moves the reported state on by one step: the first describes the drive and leaves
// MediaReady, the second looks at the disc and leaves Identified. With the disc removed, the third
// ends in NoMedia.
TEST_F(PadusTargetTest, ReportsTheDriveAndItsDisc) {
    auto target = TargetOn(Medium::CdR);
    // Taken once, ahead of the updates, and read again after each: it shows the sink's current
    // values and is no snapshot.
    const Image::DeviceInfo info = sink_.GetDeviceInfo();
    target->update_target_info();
    EXPECT_EQ(info.GetDeviceState(), Image::device_state::MediaReady);
    // The first update must not ask after the disc yet; that belongs to the second.
    EXPECT_THAT(model_->Opcodes(), testing::Not(testing::Contains(op::kTestUnitReady)));
    EXPECT_TRUE(info.GetSupportsVCD());
    EXPECT_TRUE(info.GetSupportsCDR());
    EXPECT_TRUE(info.GetHasTestMode());
    EXPECT_EQ(info.GetDriveName(), servers_[0]->path());
    ASSERT_FALSE(info.GetSupportedSpeeds().Empty());
    // The higher write speed of kCdRecorder, 1,412 kB/s, is eight times the single CD speed of
    // about 176.4 kB/s.
    EXPECT_EQ(info.GetSpeed(), 8u);

    target->update_target_info();
    EXPECT_EQ(info.GetDeviceState(), Image::device_state::Identified);
    EXPECT_EQ(info.GetMediaState(), Image::media_state::Usable);
    EXPECT_TRUE(info.GetIsBlank());
    // The disc loaded is a CD-R and is reported under CD_RW, so this value alone does not tell
    // that a disc can be erased.
    EXPECT_EQ(info.GetMedia(), targetMedia::CD_RW);
    // The last start of the lead-out, in frames from the first pregap on.
    EXPECT_EQ(sink_.GetCapacity(), model_->CapacityBlocks() + 150u);

    model_->Remove();
    target->update_target_info();
    EXPECT_EQ(info.GetDeviceState(), Image::device_state::NoMedia);
    EXPECT_EQ(info.GetMediaState(), Image::media_state::None);
    // With no disc the capacity is 359,999 frames, which is 79:59:74.
    EXPECT_EQ(sink_.GetCapacity(), 359'999u);
}

// The question comes in prepare. Cancel makes it throw a retry and leaves the disc as it was; the
// same target can then be prepared again, and with Accept it blanks the disc before recording.
TEST_F(PadusTargetTest, ErasesARecordedDiscOnlyWithTheUsersWord) {
    const Bytes image = test::RandomBytes(20 * 2048, 5);
    auto target = TargetOn(Medium::CdRw, 100);
    answer_ = AlertAnswer::Cancel;
    try {
        target->prepare({.total = image.size(), .sector = 2048});
        ADD_FAILURE() << "no retry";
    } catch (const retry& again) {
        // Addresses are compared, so it must be this very message and not another with the same
        // text.
        EXPECT_EQ(again.message, &msg::kInsertBlankDiscCloseTray);
    }
    EXPECT_THAT(alerts_, testing::ElementsAre(testing::HasSubstr(msg::kAskEraseDisc.text)));
    EXPECT_TRUE(Commands(op::kBlank).empty());

    answer_ = AlertAnswer::Accept;
    Record(*target, image);
    const auto blanks = Commands(op::kBlank);
    ASSERT_EQ(blanks.size(), 1u);
    // The low three bits of byte 1 choose the kind of blanking; the mask keeps the command's other
    // flags out of the comparison.
    EXPECT_EQ(blanks[0][1] & 7, 1);  // minimal
    Bytes expected = image;
    expected.resize(image.size() + 2 * 2048);
    EXPECT_TRUE(test::ReadFile(bin_) == expected);
}

TEST_F(PadusTargetTest, TellsTheEndOfARecordingAndNotOfAnEject) {
    model_ = &AddRecorder(kCdRecorder);
    model_->Load(Medium::CdR);
    Search();
    ShownTexts shown;
    const device drive(device_id{.transport = kPadusTransport, .bus = 0});
    // Built directly rather than through the factory, with a place to collect its status texts.
    PadusTarget target(sink_, drive, &shown);
    target.prepare({.total = 2048, .sector = 2048});
    target.preroll(false, 0);
    ASSERT_TRUE(target.get_stream().write(test::RandomBytes(2048)).moved_all(2048));
    // Drops the texts of prepare, preroll and writing, so that the comparison below sees those of
    // the closing alone.
    shown.texts.clear();
    target.end_of_image();
    EXPECT_THAT(shown.texts, testing::ElementsAre(msg::kWritingLeadout.text, msg::kEjectingDisk.text, ""));

    shown.texts.clear();
    EXPECT_TRUE(target.eject_disc());
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_EQ(model_->Opcodes().back(), op::kStartStop);
}

// Erasing on its own: a recorded rewritable disc is blanked; one that is not rewritable is DVD error 9.
TEST_F(PadusTargetTest, ErasesOnlyWhatCanBeErased) {
    auto target = TargetOn(Medium::CdRw, 100);
    EXPECT_TRUE(target->erase_disc());
    EXPECT_EQ(Commands(op::kBlank).size(), 1u);
    // Moves model_ to a new drive, so the count of BLANK commands for the first one has to be
    // taken before this.
    auto recorded = TargetOn(Medium::CdR, 100);
    EXPECT_THAT([&] { recorded->erase_disc(); },
                testing::Throws<QK_X>(testing::Property(&QK_X::GetValue, 9)));
}

TEST_F(PadusTargetTest, AsksForAnotherDisc) {
    struct Row {
        const char* name;
        Medium medium;
        std::uint32_t recorded;
        bool loaded;
        const DidedMessage* message;
    };
    const Row rows[] = {
        {"no disc", Medium::CdR, 0, false, &msg::kNoDisc},
        {"a recorded CD-R", Medium::CdR, 100, true, &msg::kNotBlankDvdR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto target = TargetOn(row.medium, row.recorded);
        // TargetOn loads a medium in every case, so an empty drive is made by taking it out again.
        if (!row.loaded) model_->Remove();
        try {
            target->prepare({.total = 2048, .sector = 2048});
            ADD_FAILURE() << "no retry";
        } catch (const retry& again) {
            EXPECT_EQ(again.message, row.message) << again.message->text;
        }
        EXPECT_TRUE(Commands(op::kWrite10).empty());
    }
}

// A failure at the end still lets the disc out, and is then told.
TEST_F(PadusTargetTest, EjectsTheDiscWhenClosingFails) {
    const Bytes image = test::RandomBytes(10 * 2048, 9);
    auto target = TargetOn(Medium::CdR);
    target->prepare({.total = image.size(), .sector = 2048});
    target->preroll(false, 0);
    ASSERT_TRUE(target->get_stream().write(image).moved_all(image.size()));
    // Added only once the data has been written, so that end_of_image is the first to meet it.
    model_->AddFault({.opcode = op::kSyncCache, .answer = Answer::Check(3, 0x0C, 0)});
    EXPECT_THROW(target->end_of_image(), QK_X);
    const auto order = model_->Opcodes();
    EXPECT_THAT(std::vector(order.end() - 3, order.end()),
                testing::ElementsAre(op::kSyncCache, op::kPreventAllow, op::kStartStop));
}

// The first argument of MakeCDRomTarget chooses between the recording target, 0, and the CD-ROM
// one, 1; the drive's transport chooses the kit that supplies it.
TEST_F(PadusTargetTest, ChoosesTheTargetByTheDrivesKit) {
    auto target = TargetOn(Medium::CdR);
    const device drive(device_id{.transport = kPadusTransport, .bus = 0});
    auto cd_rom = MakeCDRomTarget(1, sink_, drive, nullptr);
    ASSERT_NE(dynamic_cast<PadusCDRomTarget*>(cd_rom.get()), nullptr);
    // Two calls must give the same stream object; one made anew at each call would fail here.
    EXPECT_EQ(&cd_rom->get_stream(), &cd_rom->get_stream());
    EXPECT_QK_X(cd_rom->prepare({.total = 2048, .sector = 2048}), msg::kUnimplemented);

    const Image::DeviceInfo info = sink_.GetDeviceInfo();
    info.SetDeviceState(Image::device_state::MediaReady);
    cd_rom->update_target_info();
    EXPECT_FALSE(info.GetSupportsVCD());
    EXPECT_FALSE(info.GetHasTestMode());
    EXPECT_EQ(info.GetMedia(), targetMedia::CD_ROM);
    model_->ClearLog();
    EXPECT_TRUE(cd_rom->eject_disc());
    EXPECT_EQ(model_->Opcodes().back(), op::kStartStop);

    const device imapi(device_id{.transport = kImapiTransport}, inquiry_record{});
    auto recorder = MakeCDRomTarget(0, sink_, imapi, nullptr);
    ASSERT_NE(dynamic_cast<ImapiTarget*>(recorder.get()), nullptr);
    EXPECT_EQ(recorder->GetDriveName(), "UnknownDriveName");
    EXPECT_QK_X(recorder->prepare({.total = 2048, .sector = 2048}), msg::kUnimplemented);

    const device ostrem(device_id{.transport = kOstremTransport}, inquiry_record{});
    // Here the factory itself throws, whereas the IMAPI target above can be made and refuses only
    // at prepare.
    EXPECT_THROW(MakeCDRomTarget(0, sink_, ostrem, nullptr), QK_X);

    struct Refusal {
        std::uint32_t kind;
        std::int32_t flavor;
        const char* text;
    };
    for (const Refusal& row : {Refusal{kImapiTransport, 1, "ImapiCDRomTarget Implementation?"},
                               Refusal{kOstremTransport, 1, "OstremCDRomTarget Implementation?"}}) {
        const device other(device_id{.transport = row.kind}, inquiry_record{});
        try {
            MakeCDRomTarget(row.flavor, sink_, other, nullptr);
            ADD_FAILURE() << row.text;
        } catch (const std::runtime_error& refusal) {
            // The two refusals share one exception type, so the text is what tells them apart.
            EXPECT_STREQ(refusal.what(), row.text);
        }
    }
}

}  // namespace
}  // namespace block_device
