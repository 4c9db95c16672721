/*
 * Drives an MtFujiTarget against a modelled recorder and checks the commands the drive received,
 * the bytes on the disc and the alerts shown to the user. TargetOn loads a disc and builds the
 * target, Record runs a whole recording through it, and the model's log and medium file are then
 * compared with what was asked for. Alerts go to a handler in the fixture, which notes the text
 * and replies with answer_, so a test plays the user by setting that field or on_alert_.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/recording_messages.h"
#include "core/tree/av_tree.h"
#include "drive_fixture.h"
#include "feedback/alert.h"
#include "image/device_info.h"
#include "image/image_script.h"
#include "output/block_device/recorder/mt_fuji_target.h"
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
    RecorderTarget() {
        previous_alerts_ = SetAlertHandler([this](const AlertRequest& request) {
            alerts_.push_back(request.text);
            if (on_alert_) on_alert_(request);
            return answer_;
        });
    }
    // The handler captures this fixture, so it must be replaced before the fixture's members go
    // away.
    ~RecorderTarget() override { SetAlertHandler(previous_alerts_); }

    // The disc is loaded before the search and before the target is built. The log is cleared
    // last, so that a test sees only the commands its own calls cause. The model stays reachable
    // through model_, which does not own it.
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

    // Makes the calls in the order a recording needs: prepare, preroll, the writes, end_of_image.
    // A piece of 100,000 bytes is not a whole number of 2048-byte sectors, so sectors straddle the
    // writes; 300 sectors make six full pieces and one of 14,400 bytes. It returns void because
    // ASSERT_TRUE needs that, and a failed assertion leaves only this method.
    static void Record(MtFujiTarget& target, const Bytes& image) {
        target.prepare({.total = image.size(), .sector = 2048});
        target.preroll(false, 0);
        for (std::size_t at = 0; at < image.size(); at += 100'000) {
            const std::size_t count = std::min<std::size_t>(100'000, image.size() - at);
            ASSERT_TRUE(target.get_stream().write(test::Slice(image, at, count)).moved_all(count));
        }
        target.end_of_image();
    }

    Bytes Medium(std::size_t size) const {
        Bytes contents = test::ReadFile(model_->MediumPath());
        // Cuts or zero-fills to the size asked for, so a short recording shows up as different
        // contents.
        contents.resize(size);
        return contents;
    }

    /// The opcodes received, with each run of WRITE(10)s as one.
    std::vector<std::uint8_t> Order() const {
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
    // Built on tree_, so it must be declared after it.
    const Image::ImageSink sink_ = Image::ImageScript(EditorEmbryo::ForRoot(&tree_)).GetImageSink();
    drives::MmcDriveModel* model_ = nullptr;
    std::vector<std::string> alerts_;
    // Runs before the answer is returned, so a test can change the drive while the alert is still
    // open.
    std::function<void(const AlertRequest&)> on_alert_;
    AlertAnswer answer_ = AlertAnswer::Accept;

private:
    AlertHandler previous_alerts_;
};

TEST_F(RecorderTarget, RecordsABlankDvdMinusRInTheDrivesOrder) {
    const Bytes image = test::RandomBytes(2048 * 300, 3);
    auto target = TargetOn(Medium::DvdMinusR);
    target->set_metadata_start(100);
    target->set_adp_sector_count(50);
    Record(*target, image);

    EXPECT_TRUE(Medium(image.size()) == image);
    EXPECT_TRUE(alerts_.empty());
    const auto order = Order();
    const auto at = [&](std::uint8_t code) { return std::ranges::find(order, code) - order.begin(); };
    EXPECT_LT(at(op::kPreventAllow), at(op::kReserveTrack));
    EXPECT_LT(at(op::kModeSelect), at(op::kReserveTrack));
    EXPECT_LT(at(op::kReserveTrack), at(op::kWrite10));
    EXPECT_LT(at(op::kWrite10), at(op::kSyncCache));
    EXPECT_EQ(std::ranges::count(order, op::kCloseTrack), 0);
    EXPECT_EQ(order.back(), op::kStartStop);

    const auto reserve = Commands(op::kReserveTrack);
    ASSERT_EQ(reserve.size(), 1u);
    // Byte 8 is the low byte of the reserved size: 300 sectors leave 300 - 256 = 44 there.
    EXPECT_EQ(reserve[0][8], 300 % 256);

    // The time stamp, then the marking off, on at sector 100 and off 50 sectors later, then off once more.
    std::vector<std::uint8_t> marks;
    for (const auto& cdb : Commands(op::kSendDvdStructure)) marks.push_back(cdb[7]);
    EXPECT_EQ(std::ranges::count(marks, 0x0F), 1);
    std::vector<std::uint32_t> writes_before_marks;
    std::uint32_t blocks = 0;
    // Adds up the sectors written so far and notes the total at each marking command. The totals
    // 100 and 150 show that a write ends exactly where the marking changes, even though neither
    // boundary falls at the end of a piece sent by Record.
    for (const auto& cdb : model_->Log()) {
        if (cdb[0] == op::kWrite10) blocks += static_cast<std::uint32_t>(cdb[7] << 8 | cdb[8]);
        if (cdb[0] == op::kSendDvdStructure && cdb[7] == 0x05) writes_before_marks.push_back(blocks);
    }
    EXPECT_THAT(writes_before_marks, testing::ElementsAre(0u, 100u, 150u, 300u));
}

TEST_F(RecorderTarget, ARecordedDvdPlusRwIsErasedOnlyWhenTheUserAgrees) {
    const Bytes image = test::RandomBytes(2048 * 64, 5);
    auto target = TargetOn(Medium::DvdPlusRw, 10);
    answer_ = AlertAnswer::Cancel;
    EXPECT_QK_X(target->prepare({.total = image.size(), .sector = 2048}), msg::kUserCancel);
    EXPECT_EQ(std::ranges::count(model_->Opcodes(), op::kWrite10), 0);
    ASSERT_FALSE(alerts_.empty());
    EXPECT_THAT(alerts_.front(), testing::HasSubstr("not blank"));
}

TEST_F(RecorderTarget, AWriteProtectedDiscIsRefusedAfterFiveAttempts) {
    auto target = TargetOn(Medium::DvdMinusR, 0, true);
    EXPECT_QK_X(target->prepare({.total = 2048 * 16, .sector = 2048}), msg::kDiscWriteProtected);
    // The alerts come between attempts, so five attempts make four. The default answer, Accept, is
    // what keeps the target trying.
    EXPECT_EQ(alerts_.size(), 4u);
    EXPECT_EQ(std::ranges::count(model_->Opcodes(), op::kWrite10), 0);
}

TEST_F(RecorderTarget, NoDiscIsWaitedForThenAsked) {
    auto target = TargetOn(Medium::DvdMinusR);
    model_->Remove();
    // Only the request for a blank disc fills the tray; other alerts are merely accepted. The
    // recording then has to go through as if the disc had been there from the start.
    on_alert_ = [this](const AlertRequest& request) {
        if (request.text.find("Insert a blank disc") != std::string::npos)
            model_->PutInTray(Medium::DvdMinusR);
    };
    const Bytes image = test::RandomBytes(2048 * 40, 9);
    Record(*target, image);
    EXPECT_TRUE(Medium(image.size()) == image);
    EXPECT_GE(std::ranges::count(model_->Opcodes(), op::kTestUnitReady), 250);
}

TEST_F(RecorderTarget, AnImageOfPartSectorsIsRefusedBeforeTheDriveIsAsked) {
    auto target = TargetOn(Medium::DvdMinusR);
    // Five bytes beyond ten sectors are enough for a refusal.
    EXPECT_QK_X(target->prepare({.total = 2048 * 10 + 5, .sector = 2048}), msg::kImageNotWholeSectors);
    EXPECT_TRUE(model_->Opcodes().empty());
}

TEST_F(RecorderTarget, TheDrivePanelFollowsABlankDvdMinusR) {
    auto target = TargetOn(Medium::DvdMinusR);
    const Image::DeviceInfo info = sink_.GetDeviceInfo();
    std::vector<Image::device_state> states;
    // Each call does one step of the identification, so the state is read after every call. The
    // info object was fetched before the first one and still shows the later states; the media
    // details are checked once the state is Identified.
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

}  // namespace
}  // namespace block_device
