/*
 * Runs mt_fuji_recorder against modelled drives and checks its retries and their timing, the
 * parameter lists it sends, and what it learns of capacities, speeds, features and quirks.
 * RecorderOn adds a drive, searches and builds a recorder for it; the tests then count or inspect
 * the commands in that model's log. Faults planted by opcode make chosen commands fail. The pause
 * after a command is shared by the whole process, so the retry test restores it when it ends.
 */
#include <algorithm>
#include <atomic>

#include <gtest/gtest.h>

#include "core/errors/qk_x.h"
#include "core/util/scope_exit.h"
#include "devices/mmc/drive_quirks.h"
#include "devices/mmc/features.h"
#include "devices/recorder/mt_fuji_recorder.h"
#include "drive_fixture.h"
#include "platform/clock.h"

namespace block_device {
namespace {

using drives::Answer;

constexpr std::uint8_t kSetCdSpeed = 0xBB;

class RecorderTest : public DriveFixture {
protected:
    // Points model_ at the drive just added, so Count and the checks of the log speak of the
    // recorder made last. The search runs first, since the device built from the id alone has to
    // supply the inquiry data.
    mt_fuji_recorder RecorderOn(drives::MmcDriveTraits traits = {}) {
        model_ = &AddRecorder(std::move(traits));
        Search();
        const device_id id{.transport = kPadusTransport,
                           .bus = static_cast<std::int16_t>(models_.size() - 1)};
        const device identity(id);
        return mt_fuji_recorder(id, identity.inquiry_data());
    }

    std::size_t Count(std::uint8_t opcode) const {
        const auto opcodes = model_->Opcodes();
        return static_cast<std::size_t>(std::ranges::count(opcodes, opcode));
    }

    // Makes an outcome comparable with a table: the value of a QK_X, or 0 if nothing is thrown. An
    // exception of an unrelated type passes through and fails the test.
    std::int32_t Thrown(auto call) {
        try {
            call();
        } catch (const QK_X& error) {
            return error.GetValue();
        }
        return 0;
    }

    drives::MmcDriveModel* model_ = nullptr;
};

// times is how many attempts the fault answers, with -1 for one that does not run out. attempts
// includes the first try, so two failures and a success make 3. thrown packs the sense data a byte
// each: Check(2, 0x04, 0x01) gives 0x020401.
struct RetryRow {
    const char* name;
    Answer answer;
    int times;
    std::int32_t thrown;
    std::size_t attempts;
};

// Overruns and write errors are given up after three retries, so the fourth failure is thrown. A
// long write is still retried after five failures, while a drive becoming ready is thrown at the
// first.
TEST_F(RecorderTest, RetriesWhatPassesAndThrowsTheRest) {
    const Answer overrun{.host_status = 7};
    const RetryRow rows[] = {
        {"two overruns pass", overrun, 2, 0, 3},
        {"four overruns are one too many", overrun, 4, status::kDataOverrun, 4},
        {"a long write passes", Answer::Check(2, 0x04, 0x08), 5, 0, 6},
        {"becoming ready is no retry", Answer::Check(2, 0x04, 0x01), 1, 0x020401, 1},
        {"a write error thrice retried", Answer::Check(3, 0x0C, 0x00), -1, 0x030C00, 4},
        {"a medium change passes", Answer::Check(6, 0x28, 0x00), 2, 0, 3},
    };
    // The pause after a command that passed is the process's, which a recording sets: this test sets its own.
    std::atomic<std::uint32_t>& pause = recorder_statistics::instance().post_command_delay;
    // Takes the present value into before and puts it back on leaving the test, also when a failed
    // check ends it early.
    const ScopeExit restore([&pause, before = pause.load()] { pause = before; });
    mt_fuji_recorder recorder = RecorderOn();
    for (const std::uint32_t pause_ms : {0u, 50u}) {
        pause = pause_ms;
        for (const RetryRow& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << ", pausing " << pause_ms << " ms");
            // A fault left from the row before, above all one that does not run out, would answer
            // this row's command too.
            model_->ClearFaults();
            model_->ClearLog();
            model_->AddFault({.opcode = kSetCdSpeed, .times = row.times, .answer = row.answer});
            // Put in place before the start time is read. Its time moves by the waits alone, which
            // is what allows an exact comparison below.
            platform::ManualClock clock;
            const std::uint64_t began = platform::MonotonicMicroseconds();
            EXPECT_EQ(Thrown([&] { recorder.set_max_speed(); }), row.thrown);
            EXPECT_EQ(Count(kSetCdSpeed), row.attempts);
            // Each retry comes 100 ms after the attempt before it, and the pause after the one that passed.
            const std::uint64_t paused = row.thrown == 0 ? pause_ms * 1'000 : 0;
            // Two overruns with a pause of 50 ms take 2 * 100,000 + 50,000 = 250,000 microseconds.
            // The write error takes 3 * 100,000, with no pause, as no attempt passed.
            EXPECT_EQ(platform::MonotonicMicroseconds() - began, (row.attempts - 1) * 100'000 + paused);
        }
    }
}

TEST_F(RecorderTest, BuildsTheParameterListsOfItsCommands) {
    mt_fuji_recorder recorder = RecorderOn();
    model_->Load(drives::Medium::DvdMinusR);
    EXPECT_EQ(recorder.SendDVDCopyrightStuff(false, 0, 1), 0);
    EXPECT_EQ(recorder.SendDVDCopyrightStuff(true, 3, 3), 0);
    recorder.SendTimeStamp("20261228231500+0");
    const auto lists = model_->ParametersOf(0xBF);
    ASSERT_EQ(lists.size(), 3u);
    // The first two bytes give the length of what follows them: 6 in a list of 8.
    EXPECT_EQ(lists[0], (std::vector<std::uint8_t>{0, 6, 0, 0, 0x04, 0, 0, 0}));
    EXPECT_EQ(lists[1][4], 0xBC);
    // The text follows a header of 8 bytes and is cut to its 14 digits; the "+0" is not sent.
    EXPECT_EQ(std::string(lists[2].begin() + 8, lists[2].end()), "20261228231500");
    EXPECT_EQ(model_->Log()[model_->Log().size() - 1][7], 0x0F);

    // An illegal request in answer to the flush is swallowed, while the medium error after it
    // comes out as an io_exception.
    model_->AddFault({.opcode = 0x35, .times = 1, .answer = Answer::Check(5, 0x24, 0)});
    EXPECT_NO_THROW(recorder.synchronize_cache(0, 0));
    model_->AddFault({.opcode = 0x35, .times = 1, .answer = Answer::Check(3, 0x0C, 0)});
    EXPECT_THROW(recorder.synchronize_cache(0, 0), io_exception);

    model_->AddFault({.opcode = 0xBF, .times = 1, .answer = Answer::Check(5, 0x24, 0)});
    // This call tells a refusal by its return value instead of throwing: sense 5, 0x24, 0 comes
    // back as 0x052400.
    EXPECT_EQ(recorder.SendDVDCopyrightStuff(false, 0, 1), 0x052400);
}

TEST_F(RecorderTest, ReadsCapacitiesAndDiscInformation) {
    mt_fuji_recorder recorder = RecorderOn();
    model_->Load(drives::Medium::CdR);
    // The time 79:59:74 in frames: (4,740 + 59) * 75 + 74 = 359,999. The recorded disc below gives
    // the same number.
    EXPECT_EQ(recorder.cd_capacity(), (79u * 60 + 59) * 75 + 74);
    model_->Load(drives::Medium::CdR, 1000);
    EXPECT_EQ(recorder.cd_capacity(), 359999u);

    model_->Load(drives::Medium::DvdPlusRw, 10);
    std::uint8_t capacities[12] = {};
    EXPECT_EQ(recorder.read_format_capacities(capacities), 2298496u);
    model_->ClearLog();
    EXPECT_EQ(recorder.block_length(), 2048u);
    EXPECT_EQ(recorder.last_block(), 2298495u);
    // The block length and the last block come from a single READ CAPACITY, so the second call
    // must use what the first one learned.
    EXPECT_EQ(Count(0x25), 1u);
}

struct SpeedRow {
    const char* name;
    drives::MmcDriveTraits traits;
    std::vector<std::uint32_t> speeds;
    std::vector<std::uint32_t> performances;
    std::size_t speed_commands;
};

// Speeds are multiples of about 176.4 kB/s, rounded down: 1,385 kB/s is 7.85 and becomes 7, and
// 11,080 becomes 62. Probing takes one SET CD SPEED more than the highest speed found, 63 for 62
// and 17 for 16; a vendor's list makes it needless.
TEST_F(RecorderTest, FindsTheWriteSpeeds) {
    const SpeedRow rows[] = {
        {"probed", {}, {15, 31, 62}, {11080}, 63},
        {"the vendor's list", {.vendor_feature_speeds = {1385, 2770}}, {7, 15}, {1385, 2770}, 0},
        {"a long capabilities page", {.capabilities_page_length = 0x1C}, {15, 31, 62}, {11080}, 63},
        {"no performance", {.write_speeds = {1412, 2824}, .performance = 0}, {8, 16}, {}, 17},
    };
    for (const SpeedRow& row : rows) {
        SCOPED_TRACE(row.name);
        mt_fuji_recorder recorder = RecorderOn(row.traits);
        model_->ClearLog();
        recorder.discover_write_speeds();
        EXPECT_EQ(recorder.write_speeds(), row.speeds);
        EXPECT_EQ(recorder.write_performances(), row.performances);
        EXPECT_EQ(Count(kSetCdSpeed), row.speed_commands);
    }

    // 15 units are asked as 2,647 kB/s.
    mt_fuji_recorder recorder = RecorderOn();
    recorder.set_write_speed(15);
    // Bytes 4 and 5 hold the write speed. 2,647 / 176.4 is just above 15, so rounding down gives
    // the 15 units back.
    EXPECT_EQ(drives::Get16(&model_->Log().back()[4]), 2647u);
}

TEST_F(RecorderTest, TellsAnMmcRecorderFirstAndAnMmcDriveAfter) {
    mt_fuji_recorder reader = RecorderOn({.profiles = {0x0008, 0x0010}});
    device drive(reader.id(), reader.inquiry_data());
    // Both calls need the same device object and this order: the first answers no and the second
    // yes, so the answer rests on what the first leaves behind.
    EXPECT_FALSE(is_fuji_device(drive));
    EXPECT_TRUE(is_fuji_device(drive));

    mt_fuji_recorder old = RecorderOn({.refuses_get_configuration = true});
    device old_drive(old.id(), old.inquiry_data());
    EXPECT_FALSE(is_fuji_device(old_drive));
    EXPECT_EQ(old_drive.fuji_state(), 0);

    mt_fuji_recorder dvd = RecorderOn({.profiles = {0x0011, 0x0014, 0x0009}});
    EXPECT_TRUE(lists_dvd_r_profile(dvd));
    EXPECT_TRUE(lists_cd_profile(dvd));
    EXPECT_FALSE(lists_dvd_plus_rw_profile(dvd));
    // 0x0013 is DVD-RW in restricted overwrite, which does not count as DVD-R; 0x000A is CD-RW,
    // which does count as a CD profile.
    mt_fuji_recorder restricted = RecorderOn({.profiles = {0x0013, 0x000A}});
    EXPECT_FALSE(lists_dvd_r_profile(restricted));
    EXPECT_TRUE(lists_cd_profile(restricted));
}

TEST_F(RecorderTest, ReadsTheFeaturesAndTheirCurrentProfile) {
    mt_fuji_recorder recorder = RecorderOn({.vendor_feature_speeds = {1385}});
    // Loaded before the features are read, as the current profile is that of the disc in the
    // drive.
    model_->Load(drives::Medium::DvdPlusRw);
    feature_set features(recorder);
    features.read(feature_set::kAllFeatures, 0);
    EXPECT_EQ(features.current_profile(), kDvdPlusRw);
    ASSERT_NE(features.find(kMossgateFeature), nullptr);
    EXPECT_EQ(features.find(65502)->code(), 65502);
    EXPECT_TRUE(features.find(kProfileListFeature)->current());
    EXPECT_EQ(features.profiles().size(), 8u);
}

TEST_F(RecorderTest, KnowsItsQuirkyDrives) {
    const auto quirks = [&](const char* vendor, const char* product) {
        mt_fuji_recorder recorder = RecorderOn({.vendor = vendor, .product = product});
        return drive_quirks::table().has_quirk(recorder, drive_quirks::kNoAdpMarking);
    };
    // Vendor and the opening words of the product are alike in both drives, so only the model at
    // the end separates them.
    EXPECT_TRUE(quirks("PIONEER", "DVD-RW  DVR-S201"));
    EXPECT_FALSE(quirks("PIONEER", "DVD-RW  DVR-110"));
    mt_fuji_recorder any = RecorderOn();
    EXPECT_TRUE(drive_quirks::table().has_quirk(any, drive_quirks::kAny));
}

}  // namespace
}  // namespace block_device
