/*
 * Records images through MtFujiTarget onto a simulated drive and judges the result by the drive's
 * command log, the contents of its medium and the alerts raised. The first fixture covers normal
 * recordings, refusals and the drive panel. The second runs a table of faults, where each row sets
 * up the drive, answers the alerts, names the code that must end the recording and checks the
 * scene afterwards. Both replace the process's alert handler for the length of a test and run on a
 * manual clock, so waits can be measured exactly from the stamps of the commands. The log is
 * cleared after the target is built, so it begins with the recording.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/recording_messages.h"
#include "core/tree/av_tree.h"
#include "devices/commands/status_words.h"
#include "devices/drive_fixture.h"
#include "feedback/alert.h"
#include "model/image/device_info.h"
#include "model/image/image_script.h"
#include "output/targets/recorder/mt_fuji_target.h"
#include "platform/clock.h"
#include "support/bytes.h"
#include "support/drives/opcodes.h"
#include "support/errors.h"
#include "support/files.h"

namespace block_device {
namespace {

using drives::Answer;
using drives::Medium;
using test::Bytes;

namespace op = drives::op;

class RecorderTarget : public DriveFixture {
protected:
    // The handler captures this, so the destructor has to put the previous one back before the
    // members it uses are gone. It notes the text first, then runs the hook, and reads answer_
    // last, so a hook can still change the answer.
    RecorderTarget() {
        previous_alerts_ = SetAlertHandler([this](const AlertRequest& request) {
            alerts_.push_back(request.text);
            if (on_alert_) on_alert_(request);
            return answer_;
        });
    }
    ~RecorderTarget() override { SetAlertHandler(previous_alerts_); }

    // The disc is loaded before the search, and the target is built before the log is cleared;
    // commands from finding the drive or constructing the target therefore do not count in a
    // test's expectations.
    std::unique_ptr<MtFujiTarget> TargetOn(Medium medium, std::uint32_t recorded = 0, bool protect = false) {
        model_ = &AddRecorder();
        model_->Load(medium, recorded, protect);
        Search();
        const device_id id{.transport = kPadusTransport, .bus = 0};
        const device drive(id);
        auto target = std::make_unique<MtFujiTarget>(sink_, drive, nullptr);
        model_->ClearLog();
        EXPECT_TRUE(model_->HasMedium());
        return target;
    }

    // Feeds the image in pieces of 100,000 bytes, which is not a multiple of 2048 (48 sectors and
    // 1,696 bytes), so the target has to join sectors across writes. An image of 300 sectors,
    // 614,400 bytes, takes seven writes, the last of 14,400. A failed assertion leaves this
    // function only, before end_of_image.
    static void Record(MtFujiTarget& target, const Bytes& image) {
        target.prepare({.total = image.size(), .sector = 2048});
        target.preroll(false, 0);
        for (std::size_t at = 0; at < image.size(); at += 100'000) {
            const std::size_t count = std::min<std::size_t>(100'000, image.size() - at);
            ASSERT_TRUE(target.get_stream().write(test::Slice(image, at, count)).moved_all(count));
        }
        target.end_of_image();
    }

    // Cut or padded with zeros to the size asked for, so that what the drive holds beyond the
    // image does not matter, and missing data shows as a difference rather than a short read.
    Bytes Medium(std::size_t size) const {
        Bytes contents = test::ReadFile(model_->MediumPath());
        contents.resize(size);
        return contents;
    }

    /// The opcodes received, with each run of WRITE(10)s as one.
    std::vector<std::uint8_t> Order() const {
        // Only neighbouring writes are merged, other repeats stay: write, write, sync, write gives
        // write, sync, write. The order then does not depend on how many blocks go into one
        // command.
        std::vector<std::uint8_t> order;
        for (const std::uint8_t code : model_->Opcodes())
            if (order.empty() || code != op::kWrite10 || order.back() != op::kWrite10) order.push_back(code);
        return order;
    }

    std::vector<std::vector<std::uint8_t>> Commands(std::uint8_t opcode) const {
        return CommandsOf(*model_, opcode);
    }

    const test::CapturedDiagnostics quiet_;
    platform::ManualClock clock_;
    AVTree tree_;
    const Image::ImageSink sink_ = Image::ImageScript(EditorEmbryo::ForRoot(&tree_)).GetImageSink();
    // Borrowed from the fixture that added the drive, and null until TargetOn has run; the helpers
    // that read the log or the medium need it set.
    drives::MmcDriveModel* model_ = nullptr;
    std::vector<std::string> alerts_;
    std::function<void(const AlertRequest&)> on_alert_;
    AlertAnswer answer_ = AlertAnswer::Accept;

private:
    AlertHandler previous_alerts_;
};

// Two separate things are checked on one disc: the order of the commands, and where in the stream
// of writes the marking of sectors is switched on and off.
TEST_F(RecorderTarget, RecordsABlankDvdMinusRInTheDrivesOrder) {
    const Bytes image = test::RandomBytes(2048 * 300, 3);
    auto target = TargetOn(Medium::DvdMinusR);
    target->set_metadata_start(100);
    target->set_adp_sector_count(50);
    Record(*target, image);

    EXPECT_TRUE(Medium(image.size()) == image);
    EXPECT_TRUE(alerts_.empty());
    const auto order = Order();
    // Index of the first occurrence in the merged order; a code that is absent gets the length of
    // the list.
    const auto at = [&](std::uint8_t code) { return std::ranges::find(order, code) - order.begin(); };
    EXPECT_LT(at(op::kPreventAllow), at(op::kReserveTrack));
    EXPECT_LT(at(op::kModeSelect), at(op::kReserveTrack));
    EXPECT_LT(at(op::kReserveTrack), at(op::kWrite10));
    EXPECT_LT(at(op::kWrite10), at(op::kSyncCache));
    EXPECT_EQ(std::ranges::count(order, op::kCloseTrack), 0);
    EXPECT_EQ(order.back(), op::kStartStop);

    const auto reserve = Commands(op::kReserveTrack);
    ASSERT_EQ(reserve.size(), 1u);
    // Byte 8 is the low byte of the reservation size, and 300 sectors leave 300 - 256 = 44 there.
    EXPECT_EQ(reserve[0][8], 300 % 256);

    // The time stamp, then the marking off, on at sector 100 and off 50 sectors later, then off once more.
    std::vector<std::uint8_t> marks;
    for (const auto& cdb : Commands(op::kSendDvdStructure)) marks.push_back(cdb[7]);
    EXPECT_EQ(std::ranges::count(marks, 0x0F), 1);
    std::vector<std::uint32_t> writes_before_marks;
    std::uint32_t blocks = 0;
    // Walks the log once, adding up the transfer lengths of the writes (bytes 7 and 8 of
    // WRITE(10), high byte first), and notes the total at each marking command.
    for (const auto& cdb : model_->Log()) {
        if (cdb[0] == op::kWrite10) blocks += static_cast<std::uint32_t>(cdb[7] << 8 | cdb[8]);
        if (cdb[0] == op::kSendDvdStructure && cdb[7] == 0x05) writes_before_marks.push_back(blocks);
    }
    // 100 is the metadata start, 150 is 50 sectors later, and 300 is the end of the image. The
    // totals can only hit 100 and 150 exactly if the target ends a write command at each of these
    // sectors instead of filling it up.
    EXPECT_THAT(writes_before_marks, testing::ElementsAre(0u, 100u, 150u, 300u));
}

// The refusal has to come out of prepare, before the first write, so that the ten recorded blocks
// are still on the disc when the user cancels.
TEST_F(RecorderTarget, ARecordedDvdPlusRwIsErasedOnlyWhenTheUserAgrees) {
    const Bytes image = test::RandomBytes(2048 * 64, 5);
    auto target = TargetOn(Medium::DvdPlusRw, 10);
    answer_ = AlertAnswer::Cancel;
    EXPECT_QK_X(target->prepare({.total = image.size(), .sector = 2048}), msg::kUserCancel);
    EXPECT_EQ(std::ranges::count(model_->Opcodes(), op::kWrite10), 0);
    ASSERT_FALSE(alerts_.empty());
    EXPECT_THAT(alerts_.front(), testing::HasSubstr("not blank"));
}

TEST_F(RecorderTarget, AnImageOfPartSectorsIsRefusedBeforeTheDriveIsAsked) {
    auto target = TargetOn(Medium::DvdMinusR);
    // 2048 * 10 + 5 = 20,485 bytes leave five bytes over. The size alone decides, which is why the
    // drive's log must still be empty.
    EXPECT_QK_X(target->prepare({.total = 2048 * 10 + 5, .sector = 2048}), msg::kImageNotWholeSectors);
    EXPECT_TRUE(model_->Opcodes().empty());
}

TEST_F(RecorderTarget, TheDrivePanelFollowsABlankDvdMinusR) {
    auto target = TargetOn(Medium::DvdMinusR);
    const Image::DeviceInfo info = sink_.GetDeviceInfo();
    std::vector<Image::device_state> states;
    // Each call moves the panel on by at most one state, so the way to Identified is seen by
    // sampling after each call; the first two calls both leave it spinning up.
    for (int call = 0; call < 4; ++call) {
        target->update_target_info();
        states.push_back(info.GetDeviceState());
    }
    EXPECT_THAT(states,
                testing::ElementsAre(Image::device_state::SpinningUp, Image::device_state::SpinningUp,
                                     Image::device_state::MediaReady, Image::device_state::Identified));
    EXPECT_EQ(info.GetMedia(), targetMedia::DVD_R);
    EXPECT_EQ(info.GetMediaState(), Image::media_state::Usable);
    EXPECT_TRUE(info.GetIsBlank());
    EXPECT_GT(sink_.GetCapacity(), 0u);
}

// A drive that has not shown a disc yet moves by the sense of TEST UNIT READY; an unusable disc then says
// why.
TEST_F(RecorderTarget, TheDrivePanelMovesByTheSenseOfTheDrive) {
    using Image::device_state;
    using Image::media_state;
    // One sense answer and the state it must lead to. The reason is filled in just for unusable
    // discs; the other rows keep None and skip the second look.
    struct Row {
        std::uint8_t key, asc, ascq;
        device_state after_test;
        media_state unusable_because = media_state::None;
    };
    const Row rows[] = {
        {2, 0x3A, 0x01, device_state::NoMedia},
        {2, 0x04, 0x01, device_state::BecomingReady},
        {2, 0x04, 0x08, device_state::BecomingReady},
        {2, 0x04, 0x02, device_state::Unknown},
        {6, 0x28, 0x01, device_state::SpinningUp},
        {6, 0x29, 0x00, device_state::Unknown},
        {3, 0x11, 0x00, device_state::Error},
        {2, 0x06, 0x00, device_state::MediaUnusable, media_state::UpsideDown},
        {2, 0x30, 0x01, device_state::MediaUnusable, media_state::NotRecordable},
        {2, 0x30, 0x02, device_state::MediaUnusable, media_state::IncompatibleFormat},
        {2, 0x30, 0x03, device_state::MediaUnusable, media_state::CleaningCartridge},
        {2, 0x30, 0x09, device_state::MediaUnusable, media_state::IncompatibleMedium},
    };
    auto target = TargetOn(Medium::DvdMinusR);
    const Image::DeviceInfo info = sink_.GetDeviceInfo();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int{row.key} << "/" << int{row.asc} << "/" << int{row.ascq});
        // All rows share one target and one drive, so state and reason are reset here; otherwise a
        // row would start from where the one before it ended.
        info.SetDeviceState(device_state::Unknown);
        info.SetMediaState(media_state::None);
        // The fault answers a single TEST UNIT READY, so it is spent by the update that follows.
        model_->AddFault(
            {.opcode = op::kTestUnitReady, .times = 1, .answer = Answer::Check(row.key, row.asc, row.ascq)});
        target->update_target_info();
        EXPECT_EQ(info.GetDeviceState(), row.after_test);
        const block_device::sense_triple sense{row.key, row.asc, row.ascq};
        // The raw sense is kept in the device info as one packed word, next to the state derived
        // from it.
        EXPECT_EQ(info.GetSenseCode(), static_cast<std::uint32_t>(sense.word()));
        // An unusable disc takes two updates: the first sets MediaUnusable, the second turns to
        // Unknown and gives the reason. For 2/30/01, for instance, NotRecordable appears only
        // after the second.
        if (row.after_test != device_state::MediaUnusable) continue;
        target->update_target_info();
        EXPECT_EQ(info.GetDeviceState(), device_state::Unknown);
        EXPECT_EQ(info.GetMediaState(), row.unusable_because);
    }
}

// ---- Faults at the drive, each met by a fresh drive and target on the manual clock

constexpr std::uint64_t kMillisecond = 1000;
// Bits of byte 4 in START STOP UNIT; only the two together tell opening the tray from closing it.
constexpr std::uint8_t kLoadOrEject = 0x02;
constexpr std::uint8_t kStart = 0x01;
constexpr std::uint16_t kHostErrorStatus = 0x07;  // the generic driver's DID_ERROR, an overrun to the engine

/// What one fault row sees of the drive and the user.
struct FaultScene {
    // The scene refers to the drive and to the fixture's lists without owning them, so it is of
    // use only while the test body runs.
    drives::MmcDriveModel& model;
    const std::vector<std::string>& alerts;
    const std::vector<std::string>& shown;
    const Bytes& image;
    /// The image as it ended on the medium.
    Bytes medium;

    std::vector<std::vector<std::uint8_t>> Commands(std::uint8_t opcode) const {
        std::vector<std::vector<std::uint8_t>> found;
        for (const auto& cdb : model.Log())
            if (cdb[0] == opcode) found.push_back(cdb);
        return found;
    }
    /// When each command of `opcode` arrived, in microseconds of the platform clock.
    std::vector<std::uint64_t> StampsOf(std::uint8_t opcode) const {
        // Log and stamps are matched by index. That holds because the test clears the log and sets
        // the stamping clock before the target sends a command.
        const auto log = model.Log();
        const auto stamps = model.Stamps();
        std::vector<std::uint64_t> found;
        for (std::size_t at = 0; at < log.size(); ++at)
            if (log[at][0] == opcode) found.push_back(stamps[at]);
        return found;
    }
    // Counts commands, not blocks, so a write that is sent again after a fault counts again.
    std::size_t Writes() const { return Commands(op::kWrite10).size(); }
    // Looks for the message inside the alert text, since an alert may say more than the message
    // alone.
    std::size_t AlertsWith(const DidedMessage& message) const {
        return static_cast<std::size_t>(std::ranges::count_if(
            alerts, [&](const std::string& text) { return text.find(message.text) != std::string::npos; }));
    }
};

// Differences between neighbouring stamps, starting at index first: stamps 0, 100, 300 with first
// 0 and count 2 give 100 and 200. If the stamps run out the result is shorter than count, and a
// comparison with a full list of gaps then fails.
std::vector<std::uint64_t> Gaps(const std::vector<std::uint64_t>& stamps, std::size_t first,
                                std::size_t count) {
    std::vector<std::uint64_t> gaps;
    for (std::size_t at = first + 1; at < first + count + 1 && at < stamps.size(); ++at)
        gaps.push_back(stamps[at] - stamps[at - 1]);
    return gaps;
}

// A row states just what differs from a blank, writable disc and a user who accepts. Without
// arrange the drive is left alone, without answer each alert is accepted; check has no such
// fallback and must be given.
struct FaultRow {
    const char* name;
    drives::Medium medium;
    std::uint32_t recorded_blocks = 0;
    bool write_protected = false;
    void (*arrange)(drives::MmcDriveModel&) = nullptr;
    /// The user's answer to an alert, by its text.
    AlertAnswer (*answer)(drives::MmcDriveModel&, const std::string&) = nullptr;
    /// The code that the recording ends with; 0 for a complete disc.
    std::int32_t thrown = 0;
    void (*check)(const FaultScene&) = nullptr;
};

class RecorderFaults : public DriveFixture, public testing::WithParamInterface<FaultRow> {
protected:
    // The answer comes from the row of the running test and may act on the drive, for example by
    // putting a disc in the tray. model_ is therefore set at the start of the test, before the
    // target can raise an alert.
    RecorderFaults() {
        previous_alerts_ = SetAlertHandler([this](const AlertRequest& request) {
            alerts_.push_back(request.text);
            const FaultRow& row = GetParam();
            return row.answer ? row.answer(*model_, request.text) : AlertAnswer::Accept;
        });
    }
    ~RecorderFaults() override { SetAlertHandler(previous_alerts_); }

    // The code of the failure that ends the recording, or 0.
    std::int32_t Record(MtFujiTarget& target, const Bytes& image) {
        // Catches QK_X alone and turns it into its code; an exception of another type goes on to
        // the test framework and fails the test.
        try {
            target.prepare({.total = image.size(), .sector = 2048});
            target.preroll(false, 0);
            for (std::size_t at = 0; at < image.size(); at += 100'000) {
                const std::size_t count = std::min<std::size_t>(100'000, image.size() - at);
                // A short write ends the feeding but not the recording: end_of_image still runs,
                // and a code thrown there is returned as well. The 40 sectors used here are 81,920
                // bytes and go out in a single write.
                if (!target.get_stream().write(test::Slice(image, at, count)).moved_all(count)) break;
            }
            target.end_of_image();
        } catch (const QK_X& error) {
            return error.GetValue();
        }
        return 0;
    }

    const test::CapturedDiagnostics quiet_;
    platform::ManualClock clock_;
    AVTree tree_;
    const Image::ImageSink sink_ = Image::ImageScript(EditorEmbryo::ForRoot(&tree_)).GetImageSink();
    ShownTexts shown_;
    drives::MmcDriveModel* model_ = nullptr;
    std::vector<std::string> alerts_;

private:
    AlertHandler previous_alerts_;
};

// The preparation has a fixed order. The drive is loaded and found and the target is built while
// it still works normally; then the log is cleared, stamping starts, and the row's fault comes
// last, so it meets the recording and not the search.
TEST_P(RecorderFaults, EndAsTheDriveAndTheUserDecide) {
    const FaultRow& row = GetParam();
    const Bytes image = test::RandomBytes(2048 * 40, 9);
    model_ = &AddRecorder();
    model_->Load(row.medium, row.recorded_blocks, row.write_protected);
    Search();
    MtFujiTarget target(sink_, device(device_id{.transport = kPadusTransport, .bus = 0}), &shown_);
    model_->ClearLog();
    model_->StampWith([] { return platform::MonotonicMicroseconds(); });
    if (row.arrange) row.arrange(*model_);

    EXPECT_EQ(Record(target, image), row.thrown);
    FaultScene scene{.model = *model_, .alerts = alerts_, .shown = shown_.texts, .image = image};
    // The medium is read only for a recording that must complete. In rows that end with a code,
    // scene.medium stays empty.
    if (row.thrown == 0) {
        scene.medium = test::ReadFile(model_->MediumPath());
        scene.medium.resize(image.size());
        EXPECT_TRUE(scene.medium == image);
    }
    row.check(scene);
}

// Load-or-eject set with start clear opens the tray, both set close it. A plain start (0x01) or
// stop (0x00) moves no tray and matches neither test.
bool IsEject(const std::vector<std::uint8_t>& cdb) {
    return (cdb[4] & (kLoadOrEject | kStart)) == kLoadOrEject;
}
bool IsLoad(const std::vector<std::uint8_t>& cdb) {
    return (cdb[4] & (kLoadOrEject | kStart)) == (kLoadOrEject | kStart);
}

const FaultRow kFaultRows[] = {
    {.name = "NoDiscIsWaitedForThenAskedAndLoaded",
     .medium = Medium::DvdMinusR,
     .arrange = [](drives::MmcDriveModel& model) { model.Remove(); },
     .answer =
         [](drives::MmcDriveModel& model, const std::string& text) {
             // The disc appears only when the user is asked for one, so the recording can complete
             // only by way of the question.
             if (text.find(msg::kInsertBlankDisc.text) != std::string::npos)
                 model.PutInTray(Medium::DvdMinusR);
             return AlertAnswer::Accept;
         },
     .check =
         [](const FaultScene& scene) {
             EXPECT_THAT(scene.shown, testing::Contains(std::string(msg::kWaitingForDiscReady.text)));
             EXPECT_EQ(scene.AlertsWith(msg::kInsertBlankDisc), 1u);
             // The first look and 250 polls 100 ms apart find no disc; then the tray opens.
             const auto log = scene.model.Log();
             // The search for the eject bounds the count: polls sent after the tray has opened
             // belong to the next attempt and are left out.
             const auto eject = std::ranges::find_if(
                 log, [](const auto& cdb) { return cdb[0] == op::kStartStop && IsEject(cdb); });
             ASSERT_NE(eject, log.end());
             const auto polls = std::count_if(log.begin(), eject,
                                              [](const auto& cdb) { return cdb[0] == op::kTestUnitReady; });
             // One first look plus 250 polls; at 100 ms each the target waits 25 seconds before it
             // asks the user.
             EXPECT_EQ(polls, 251);
             const auto gaps = Gaps(scene.StampsOf(op::kTestUnitReady), 0, 250);
             EXPECT_EQ(std::ranges::count(gaps, 100 * kMillisecond), 250);
         }},
    {.name = "NoDiscAndACancelWriteNothing",
     .medium = Medium::DvdMinusR,
     .arrange = [](drives::MmcDriveModel& model) { model.Remove(); },
     .answer = [](drives::MmcDriveModel&, const std::string&) { return AlertAnswer::Cancel; },
     .thrown = msg::kUserCancel.code,
     .check =
         [](const FaultScene& scene) {
             EXPECT_EQ(scene.AlertsWith(msg::kInsertBlankDisc), 1u);
             EXPECT_EQ(scene.Writes(), 0u);
         }},
    {.name = "ADiscBecomingReadyIsWaitedForASecondAtATime",
     .medium = Medium::DvdMinusR,
     .arrange =
         [](drives::MmcDriveModel& model) {
             model.AddFault(
                 {.opcode = op::kTestUnitReady, .times = 3, .answer = Answer::Check(2, 0x04, 0x01)});
         },
     .check =
         [](const FaultScene& scene) {
             // Three answers of becoming ready and the good one after them make four commands with
             // three gaps of 1000 ms, with no question to the user.
             EXPECT_EQ(Gaps(scene.StampsOf(op::kTestUnitReady), 0, 3),
                       std::vector<std::uint64_t>(3, 1000 * kMillisecond));
             EXPECT_TRUE(scene.alerts.empty());
         }},
    {.name = "ALongWriteIsAskedAgain100MsLater",
     .medium = Medium::DvdMinusR,
     .arrange =
         [](drives::MmcDriveModel& model) {
             model.AddFault({.opcode = op::kWrite10, .times = 5, .answer = Answer::Check(2, 0x04, 0x08)});
         },
     .check =
         [](const FaultScene& scene) {
             const auto writes = scene.Commands(op::kWrite10);
             ASSERT_GE(writes.size(), 6u);
             // Five refusals and the write that is accepted must be the same command, address and
             // length included, or blocks would be skipped or written twice. The row ends with 0,
             // so the medium is compared with the image too.
             for (std::size_t at = 1; at < 6; ++at) EXPECT_EQ(writes[at], writes[0]);
             EXPECT_EQ(Gaps(scene.StampsOf(op::kWrite10), 0, 5),
                       std::vector<std::uint64_t>(5, 100 * kMillisecond));
         }},
    {.name = "TwoOverrunsPass",
     .medium = Medium::DvdMinusR,
     .arrange =
         [](drives::MmcDriveModel& model) {
             // The fault is in the host status, without sense data from the drive, so the target
             // has to recognise it from the transport's result.
             model.AddFault(
                 {.opcode = op::kWrite10, .times = 2, .answer = {.host_status = kHostErrorStatus}});
         },
     .check =
         [](const FaultScene& scene) {
             const auto writes = scene.Commands(op::kWrite10);
             ASSERT_GE(writes.size(), 3u);
             EXPECT_EQ(writes[1], writes[0]);
             EXPECT_EQ(writes[2], writes[0]);
         }},
    {.name = "AFourthOverrunIsThrownAfterTheThirdRetry",
     .medium = Medium::DvdMinusR,
     .arrange =
         [](drives::MmcDriveModel& model) {
             model.AddFault(
                 {.opcode = op::kWrite10, .times = 4, .answer = {.host_status = kHostErrorStatus}});
         },
     .thrown = status::kDataOverrun,
     .check =
         [](const FaultScene& scene) {
             const auto writes = scene.Commands(op::kWrite10);
             ASSERT_FALSE(writes.empty());
             // The first attempt and three retries make four equal commands; the fourth failure is
             // thrown, and the total of four shows that no other write follows.
             EXPECT_EQ(std::ranges::count(writes, writes[0]), 4);
             EXPECT_EQ(writes.size(), 4u);
         }},
    {.name = "AWriteProtectedDiscIsRefusedAfterFiveAttempts",
     .medium = Medium::DvdMinusR,
     .write_protected = true,
     .thrown = msg::kDiscWriteProtected.code,
     .check =
         [](const FaultScene& scene) {
             // Asked after each of the first four attempts, with the tray opened and closed between.
             EXPECT_EQ(scene.AlertsWith(msg::kDiscWriteProtected), 4u);
             EXPECT_EQ(scene.alerts.size(), 4u);
             const auto starts = scene.Commands(op::kStartStop);
             // Five ejects against four questions: the tray is opened for the fifth attempt as
             // well, but that one ends with the exception instead of another alert. The loads have
             // a lower bound only.
             EXPECT_EQ(std::ranges::count_if(starts, IsEject), 5);
             EXPECT_GE(std::ranges::count_if(starts, IsLoad), 4);
             EXPECT_EQ(scene.Writes(), 0u);
         }},
    {.name = "ARecordedDvdPlusRwWhoseErasingIsRefusedFiveTimes",
     .medium = Medium::DvdPlusRw,
     .recorded_blocks = 10,
     .answer =
         [](drives::MmcDriveModel&, const std::string& text) {
             // Only the question about erasing is refused. The request for another disc is
             // accepted, which leads to the next attempt with the same recorded disc still in the
             // drive.
             return text.find(msg::kAskEraseDisc.text) != std::string::npos ? AlertAnswer::Cancel
                                                                            : AlertAnswer::Accept;
         },
     .thrown = msg::kInsertBlankDiscCloseTray.code,
     .check =
         [](const FaultScene& scene) {
             EXPECT_EQ(scene.AlertsWith(msg::kAskEraseDisc), 5u);
             // Four requests for another disc as alerts; after the fifth refusal the same message
             // is the code that is thrown.
             EXPECT_EQ(scene.AlertsWith(msg::kInsertBlankDiscCloseTray), 4u);
             EXPECT_EQ(scene.Writes(), 0u);
             EXPECT_TRUE(scene.Commands(op::kBlank).empty());
             EXPECT_TRUE(scene.Commands(op::kFormatUnit).empty());
         }},
    {.name = "ARewritableDiscThatStaysRecordedIsErasedFiveTimesAtMost",
     .medium = Medium::DvdMinusRwSequential,
     .recorded_blocks = 10,
     .arrange = [](drives::MmcDriveModel& model) { model.KeepContentsOnErase(); },
     .thrown = msg::kCannotEraseDisk.code,
     .check =
         [](const FaultScene& scene) {
             // Each erase is an attempt, and the disc is looked at again after it without a question.
             EXPECT_EQ(scene.Commands(op::kBlank).size(), 5u);
             // Consent is asked for again before each erase; the user's first yes does not cover
             // the later ones.
             EXPECT_EQ(scene.AlertsWith(msg::kAskEraseDisc), 5u);
             EXPECT_EQ(scene.Writes(), 0u);
         }},
};

INSTANTIATE_TEST_SUITE_P(Drive, RecorderFaults, testing::ValuesIn(kFaultRows),
                         [](const testing::TestParamInfo<FaultRow>& info) {
                             // The row name becomes part of the test's name, so it has to be
                             // unique in the table and made of characters that GoogleTest allows
                             // there, without spaces or dashes.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace block_device
