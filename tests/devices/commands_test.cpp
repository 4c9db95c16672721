/*
 * Follows drive commands from the command class through a transport to simulated recorders and
 * back as a single status word. The fixture adds two recorders and runs the search, after which a
 * drive is addressed by transport and bus alone. The tests cover status words, time-outs, the
 * debug trace, drives that disappear, the choice of transport and the scan for devices. The last
 * part needs no drive: it checks how status words are described and sorted into sense conditions.
 */
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/errors/qk_x.h"
#include "devices/mmc/device.h"
#include "devices/mmc/device_manager.h"
#include "devices/transport/transport.h"
#include "drive_fixture.h"
#include "feedback/debug_log_file.h"
#include "platform/clock.h"

namespace block_device {
namespace {

using drives::Answer;

// All zero, so its operation code is 0, the one for which the tests plant their faults.
constexpr std::uint8_t kTestUnitReady[6] = {};

// Builds the handle straight from the bus number with an empty inquiry record, so no scan is
// needed first.
device DriveAt(std::int16_t bus) {
    inquiry_record inquiry;
    return device(device_id{.transport = kPadusTransport, .bus = bus}, inquiry);
}

// Recorders must be added before Search, which finds only what is there by then. They end up on
// buses 0 and 1 in the order of adding, and the second has a product name by which the scan test
// knows it.
class DriveCommandTest : public DriveFixture {
protected:
    DriveCommandTest() {
        AddRecorder();
        AddRecorder({.product = "CD RECORDER"});
        Search();
    }
};

struct WordRow {
    const char* name;
    Answer answer;
    std::int32_t word;
};

TEST_F(DriveCommandTest, StatusWordsFollowTheDrivesAnswer) {
    Answer incorrect_length = Answer::Check(3, 0x11, 0);
    // Byte 2 of fixed-format sense data holds the key in its low four bits and the incorrect
    // length flag in 0x20. With the flag set the word is kIncorrectLength and not the packed
    // triple 0x031100.
    incorrect_length.sense[2] |= 0x20;
    // A word packs key, code and qualifier into one byte each: 5, 0x24 and 0 give 0x052400. A
    // drive status without sense stays as it is, like 0x18, and an untranslated host status comes
    // out negated, -0x205 for 5.
    const WordRow rows[] = {
        {"good", Answer::Good(), 0},
        {"invalid field", Answer::Check(5, 0x24, 0), 0x052400},
        {"incorrect length", incorrect_length, status::kIncorrectLength},
        {"reservation conflict", Answer{.status = 0x18}, 0x18},
        {"host time-out", Answer{.host_status = 3}, status::kHostTimeOut},
        {"no connection", Answer{.host_status = 1}, status::kSelectionTimeOut},
        {"host error", Answer{.host_status = 7}, status::kDataOverrun},
        {"bad target", Answer{.host_status = 4}, status::kNoDevice},
        {"another host status", Answer{.host_status = 5}, -0x205},
    };
    device drive = DriveAt(0);
    for (const WordRow& row : rows) {
        SCOPED_TRACE(row.name);
        models_[0]->AddFault({.opcode = 0, .times = 1, .answer = row.answer});
        command ready(drive, kTestUnitReady, kNoData, {});
        EXPECT_EQ(ready.execute(kNoTimeLimit), row.word);
    }
}

TEST_F(DriveCommandTest, SilenceEndsWithTheTimeOut) {
    // Time in this test moves only through Advance, so the time-out does not depend on the speed
    // of the machine.
    platform::ManualClock clock;
    device drive = DriveAt(1);
    models_[1]->AddFault({.opcode = 0, .times = 1, .answer = {.silent = true}});
    command ready(drive, kTestUnitReady, kNoData, {});
    // execute blocks until an answer or the time limit, so it runs on another thread while this
    // one moves the clock.
    auto word = std::async(std::launch::async, [&] { return ready.execute(5000); });
    // A short wait in real time shows that the command is still waiting while the manual clock
    // stands still.
    EXPECT_EQ(word.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    clock.Advance(5000);
    EXPECT_EQ(word.get(), status::kNoAnswer);
    // A command that timed out must not stay pending.
    EXPECT_FALSE(ready.pending());
}

TEST_F(DriveCommandTest, SendsTheCdbWithoutItsOldLunBits) {
    device drive = DriveAt(0);
    // Byte 1 is 0xE5, binary 1110 0101. Its top three bits are the old LUN field and are cleared
    // on sending, which leaves 0x05.
    const std::uint8_t cdb[16] = {0x00, 0xE5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    command ready(drive, cdb, kNoData, {});
    std::array<std::uint8_t, 16> kept{};
    // Sixteen bytes go in, but the command keeps 12.
    EXPECT_EQ(ready.get_cdb(kept), 12);
    models_[0]->Load(drives::Medium::DvdMinusR);
    EXPECT_EQ(ready.execute(kNoTimeLimit), 0);
    ASSERT_FALSE(models_[0]->Log().empty());
    // The check reads what the drive received, because the stored command block alone would not
    // show what was sent.
    EXPECT_EQ(models_[0]->Log().back()[1], 0x05);
}

TEST_F(DriveCommandTest, TracesRequestsAndTheirDataToTheDebugLog) {
    models_[0]->Load(drives::Medium::DvdPlusRw);
    device drive = DriveAt(0);
    {
        // The log lives only within this block, so it is closed before the file is read back.
        const CDebugLogFile log(folder_ / "debug.log", 0, 0, true);
        std::vector<std::uint8_t> small(10, 0xAB);
        const std::uint8_t cdb[12] = {0xBF};
        command ten(drive, cdb, kDataOut, small);
        EXPECT_EQ(ten.execute(kNoTimeLimit), 0);
        std::vector<std::uint8_t> large(4096, 0xCD);
        command many(drive, cdb, kDataOut, large);
        EXPECT_EQ(many.execute(kNoTimeLimit), 0);
    }
    const std::string trace = test::ReadTextFile(folder_ / "debug.log");
    // Counts how often a byte is dumped on the line of a transfer of the given length. The space
    // after the length keeps 10 from matching 100. The result is 0 when there is no such line,
    // written as a size_t because both returns of the lambda must have the same type.
    const auto dumped = [&](const std::string& length, const std::string& byte) {
        const std::size_t at = trace.find("datalen=" + length + " ");
        if (at == std::string::npos) return std::size_t{0};
        const std::string line = trace.substr(at, trace.find('\n', at) - at);
        std::size_t count = 0;
        for (std::size_t found = line.find(byte); found != std::string::npos;
             found = line.find(byte, found + 1))
            ++count;
        return count;
    };
    // A small transfer is dumped whole, a large one only up to its first 64 bytes.
    EXPECT_EQ(dumped("10", "AB "), 10u) << trace;
    EXPECT_EQ(dumped("4096", "CD "), 64u) << trace;
    // Command bytes are traced without leading zeros: BF and then eleven single zeros for the 12
    // bytes.
    EXPECT_NE(trace.find("->BF 0 0 0 0 0 0 0 0 0 0 0 "), std::string::npos) << trace;
    EXPECT_NE(trace.find("<-       0"), std::string::npos) << trace;
}

TEST_F(DriveCommandTest, AGoneDriveIsNoDevice) {
    device drive = DriveAt(1);
    command ready(drive, kTestUnitReady, kNoData, {});
    // The first result only has to differ from kNoDevice, which proves that the drive was
    // reachable before its server goes.
    EXPECT_NE(ready.execute(kNoTimeLimit), status::kNoDevice);
    servers_[1].reset();
    EXPECT_EQ(ready.execute(kNoTimeLimit), status::kNoDevice);

    // A drive that the search no longer finds sits on no bus.
    PadusDeviceManager::Cleanup();
    // After Cleanup the bus number itself is unknown, hence another word than for a known bus
    // whose drive is gone.
    EXPECT_EQ(ready.execute(kNoTimeLimit), status::kInvalidHostAdapter);
}

TEST_F(DriveCommandTest, KindsResolveToTheRecordingLayer) {
    // The default and ASPI kinds are both replaced by the Padus transport, so kind() need not
    // return the value passed in.
    EXPECT_EQ(transport(kDefaultTransport).kind(), kPadusTransport);
    EXPECT_EQ(transport(kAspiTransport).kind(), kPadusTransport);
    for (const std::uint32_t invalid : {2u, 4u, 8u}) {
        try {
            transport unknown(invalid);
            // Reached only if the constructor does not throw, which would otherwise let the test
            // pass unnoticed.
            ADD_FAILURE() << invalid;
        } catch (const QK_X& error) {
            EXPECT_EQ(error.GetValue(), -1);
            EXPECT_STREQ(error.what(), "Invalid transport!");
        }
    }
    // Unlike a transport, a bus does not resolve the ASPI kind and throws instead.
    EXPECT_THROW(bus(device_id{.transport = kAspiTransport}), QK_X);
    EXPECT_EQ(bus(device_id{.transport = kPadusTransport, .bus = 1}).name(), "Padus 1");
    EXPECT_EQ(bus(device_id{.transport = kImapiTransport, .bus = 12}).name(), "IMAPI 2");
    // A highest target of -1 means no targets, so a loop from 0 up to it does not run.
    EXPECT_EQ(bus(device_id{.transport = kImapiTransport}).max_target(), -1);
    // Two recorders sit on buses 0 and 1, so the last bus is 1, not the count of 2.
    EXPECT_EQ(bus::last_bus(), 1);
}

TEST_F(DriveCommandTest, TheScanFindsEveryDriveBusByBus) {
    const device_manager found;
    ASSERT_EQ(found.devices().size(), 2u);
    EXPECT_EQ(found.devices()[0].id(), (device_id{.transport = kPadusTransport, .bus = 0}));
    EXPECT_EQ(found.devices()[1].id(), (device_id{.transport = kPadusTransport, .bus = 1}));
    // The scan fills in the inquiry data, in contrast to the empty record that DriveAt passes.
    EXPECT_EQ(found.devices()[1].inquiry_data().product(), "CD RECORDER");
}

TEST_F(DriveCommandTest, AnEmptySearchFindsNothingAndAsksNothing) {
    // Dropping the servers is not enough: the search has to run again before the bus count falls
    // to 0.
    servers_.clear();
    Search();
    const device_manager found;
    EXPECT_TRUE(found.devices().empty());
    EXPECT_EQ(transport(kDefaultTransport).bus_count(), 0);
}

TEST_F(DriveCommandTest, TheOtherBackEndsSendNothing) {
    device ostrem(device_id{.transport = kOstremTransport}, inquiry_record{});
    command unsent(ostrem, kTestUnitReady, kNoData, {});
    // The two back ends differ in what they report for a command that was not sent: Ostrem gives
    // kNotExecuted, IMAPI gives 0 as if it had succeeded.
    EXPECT_EQ(unsent.execute(kNoTimeLimit), status::kNotExecuted);
    std::array<std::uint8_t, kInquiryLength> answer{};
    EXPECT_EQ(transport(kOstremTransport).inquire(ostrem.id(), answer), status::kNotExecuted);

    device imapi(device_id{.transport = kImapiTransport}, inquiry_record{});
    command nothing(imapi, kTestUnitReady, kNoData, {});
    EXPECT_EQ(nothing.execute(kNoTimeLimit), 0);
    EXPECT_THROW(command(ostrem, kDataIn, nullptr, 2, 4096), QK_X);
    // The recorder on bus 0 has seen no command, so none of the calls above fell through to the
    // Padus transport.
    EXPECT_TRUE(models_[0]->Log().empty());
}

}  // namespace
}  // namespace block_device

#include "devices/commands/status_text.h"
#include "devices/mmc/sense_conditions.h"

namespace block_device {
namespace {

// The key is printed as one digit, code and qualifier as two. Words that carry no sense, such as a
// selection time-out, get a plain sentence, and 0 gives an empty text because there is nothing to
// report.
TEST(DriveStatusText, NamesTheConditionAndItsSense) {
    EXPECT_EQ(DescribeStatus(0x030C00), "Write error (sense 3/0C/00)");
    EXPECT_EQ(DescribeStatus(0x023A02), "Medium not present, tray open (sense 2/3A/02)");
    EXPECT_EQ(DescribeStatus(0x020405), "Logical unit not ready (sense 2/04/05)");
    EXPECT_EQ(DescribeStatus(0x044400), "Hardware error (sense 4/44/00)");
    EXPECT_EQ(DescribeStatus(status::kSelectionTimeOut),
              "Selection time-out: no device answered at the address");
    EXPECT_EQ(DescribeStatus(0), "");
}

// A member is found before its family, a family holds every qualifier, and a word without sense fits nothing.
TEST(SenseConditions, NameTheNarrowestRowAndHoldTheirFamilies) {
    using enum sense_condition;
    // named is the narrowest row that fits the word, family the wider one that must hold it too;
    // the two are equal when no member fits. on_its_way marks the states in which the drive is
    // expected to become ready by itself.
    struct Case {
        std::int32_t word;
        sense_condition named;
        sense_condition family;
        bool on_its_way;
    };
    // A qualifier without a row of its own falls back to its family: 2/3A/01 has a name, while
    // 2/3A/7F is just kMediumNotPresent. Belonging to kNotReady does not put a drive on its way,
    // as 2/04/00 and 2/04/09 show.
    const Case cases[] = {
        {0x023A01, kMediumNotPresentTrayClosed, kMediumNotPresent, false},
        {0x023A7F, kMediumNotPresent, kMediumNotPresent, false},
        {0x020400, kNotReadyCauseNotReportable, kNotReady, false},
        {0x020401, kBecomingReady, kNotReady, true},
        {0x020406, kRecalculationInProgress, kNotReady, true},
        {0x020408, kLongWriteInProgress, kNotReady, true},
        {0x020409, kNotReady, kNotReady, false},
        {0x023003, kCleaningCartridge, kIncompatibleMedium, false},
        {0x023009, kIncompatibleMedium, kIncompatibleMedium, false},
        {0x053005, kCannotWriteIncompatibleFormat, kCannotWriteMedium, false},
        {0x062801, kReadyChange, kReadyChange, false},
        {0x044400, kUnnamed, kUnnamed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const sense_triple sense = sense_triple::of(c.word);
        EXPECT_EQ(condition_of(sense), c.named);
        EXPECT_EQ(is_on_its_way(sense), c.on_its_way);
        // kUnnamed stands for the absence of a row and is no family, so membership is not asked
        // for.
        if (c.family == kUnnamed) continue;
        EXPECT_TRUE(is(c.word, c.family));
        EXPECT_TRUE(is(c.word, c.named));
    }
    // Members of one family exclude each other: qualifier 02 is not the closed tray of qualifier
    // 01.
    EXPECT_FALSE(is(sense_triple::of(0x023A02), kMediumNotPresentTrayClosed));
    // The key counts as well: code 3A under key 3 lies outside the family, which belongs to key 2.
    EXPECT_FALSE(is(sense_triple::of(0x033A00), kMediumNotPresent));
    // Status words that hold no sense triple, though their low bytes may look like one.
    for (const std::int32_t word : {0, 0x023A, 0x1023A00, -0x023A00, status::kSelectionTimeOut})
        EXPECT_FALSE(is(word, kMediumNotPresent)) << word;
}

}  // namespace
}  // namespace block_device
