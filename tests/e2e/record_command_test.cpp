#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <gmock/gmock.h>

#include "core/util/scope_exit.h"
#include "core/util/string_printf.h"
#include "e2e/command.h"
#include "support/ansi_tape.h"
#include "support/authored_project.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/drives/opcodes.h"
#include "support/drives/tape_drive_model.h"
#include "support/media.h"

namespace {

using namespace test;
using drives::Medium;
using testing::HasSubstr;

namespace op = drives::op;

// A recorder on a socket in the test's folder, served from a thread of the test.
class RecordCommandTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "movie.mpg", {.seconds = 10});
        Succeed("add film.zr movie.mpg --chapters 0:05");
        Succeed("build film.zr -o film.iso");
        std::filesystem::create_directory(folder_ / "drive");
        model_ = std::make_unique<drives::MmcDriveModel>(folder_ / "drive");
        server_ = std::make_unique<drives::DriveServer>(folder_ / "drive.socket", *model_);
    }

    Bytes Medium(std::size_t size) const {
        Bytes contents = ReadFile(medium_);
        contents.resize(size);
        return contents;
    }

    /// Records the image while the drive holds the command that `HoldAt` named, sends the run `signal` there,
    /// and lets the drive go on after `pause`. How the run ended.
    ShellResult InterruptWhileHeld(int signal, std::chrono::milliseconds pause = {}) {
        ShellResult result;
        std::thread run([&] {
            result = RunShell("cd " + Quoted(folder_.Path()) + " && { " + Quoted(BuildPath("bin/deduva")) +
                              " build film.iso --device drive.socket & echo $! > pid; wait $!; }");
        });
        const ScopeExit release([&] {
            model_->Release();
            if (run.joinable()) run.join();
        });
        for (int waited = 0; !model_->Holding() && waited < 6000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(model_->Holding());
        if (model_->Holding()) {
            EXPECT_EQ(kill(std::stoi(ReadTextFile(folder_ / "pid")), signal), 0);
        }
        std::this_thread::sleep_for(pause);
        model_->Release();
        run.join();
        return result;
    }

    void Load(drives::Medium medium) {
        model_->Load(medium);
        medium_ = model_->MediumPath();
    }

    std::unique_ptr<drives::MmcDriveModel> model_;
    std::unique_ptr<drives::DriveServer> server_;
    std::string medium_;
};

TEST_F(RecordCommandTest, RecordsAnImageOnABlankDvdPlusR) {
    Load(Medium::DvdPlusR);
    const Bytes image = ReadFile(folder_ / "film.iso");
    const std::string report = Succeed("build film.iso --device drive.socket");
    EXPECT_THAT(report,
                testing::StartsWith(server_->path() + ": " + std::to_string(image.size()) + " bytes ("));
    EXPECT_TRUE(Medium(image.size()) == image);
    EXPECT_THAT(Shell("lsdvd " + Quoted(medium_) + " 2>&1"), HasSubstr("Chapters: 02"));

    const auto opcodes = model_->Opcodes();
    EXPECT_THAT(opcodes, testing::Not(testing::Contains(op::kModeSelect)));
    EXPECT_THAT(opcodes, testing::Not(testing::Contains(op::kReserveTrack)));
    std::vector<int> functions;
    for (const auto& cdb : model_->Log())
        if (cdb[0] == op::kCloseTrack) functions.push_back(cdb[2] & 7);
    EXPECT_THAT(functions, testing::ElementsAre(1, 5));
}

// A CD recorder of the older kind records through the recording layer, as one data track.
TEST_F(RecordCommandTest, RecordsAnImageOnACdR) {
    std::filesystem::create_directory(folder_ / "cd");
    drives::MmcDriveModel cd(folder_ / "cd", {.product = "CD-R",
                                              .profiles = {},
                                              .write_speeds = {706, 1412},
                                              .refuses_get_configuration = true,
                                              .capabilities_write_bits = 0x01});
    const drives::DriveServer server(folder_ / "cd.socket", cd);
    cd.Load(Medium::CdR);
    const std::string bin = cd.MediumPath();
    Succeed("build film.iso --device cd.socket");
    Bytes expected = ReadFile(folder_ / "film.iso");
    expected.resize(expected.size() + 2 * 2048);
    EXPECT_TRUE(ReadFile(bin) == expected);
}

TEST_F(RecordCommandTest, RecordsAProjectOnABlankDvdMinusR) {
    Load(Medium::DvdMinusR);
    const std::string report = Succeed("build film.zr --device drive.socket");
    EXPECT_THAT(report, testing::StartsWith(server_->path() + ": "));
    EXPECT_THAT(Shell("lsdvd " + Quoted(medium_) + " 2>&1"), HasSubstr("Chapters: 02"));
    // The title's video is the source's, packet for packet.
    Shell("7z x -y -tudf -orecorded " + Quoted(medium_));
    const std::string md5 = " -map 0:v -c copy -f md5 - 2>/dev/null";
    EXPECT_EQ(Shell("ffmpeg -nostdin -i recorded/VIDEO_TS/VTS_01_1.VOB" + md5),
              Shell("ffmpeg -nostdin -i movie.mpg" + md5));
}

// A NAV pack: a pack header, then the PCI and the DSI packets of private stream 2.
bool IsNavPack(std::span<const std::uint8_t> sector) {
    const auto starts = [&](std::size_t at, std::uint8_t id) {
        return sector[at] == 0 && sector[at + 1] == 0 && sector[at + 2] == 1 && sector[at + 3] == id;
    };
    return starts(0, 0xBA) && starts(14, 0xBB) && starts(38, 0xBF) && starts(1024, 0xBF);
}

// On a DVD-R the recorder sets the ADP_ID bit of the image's volume, and tells the drive where it lies.
TEST_F(RecordCommandTest, RecordsAnImageOnABlankDvdMinusRWithItsAdpId) {
    Load(Medium::DvdMinusR);
    const Bytes image = ReadFile(folder_ / "film.iso");
    Succeed("build film.iso --device drive.socket");
    const Bytes medium = Medium(image.size());
    EXPECT_THAT(Shell("lsdvd " + Quoted(medium_) + " 2>&1"), HasSubstr("Chapters: 02"));

    std::uint32_t first_ifo = 0, managers = 0, navs = 0, last_nav = 0;
    for (std::size_t at = 0; at < image.size(); at += 2048) {
        Bytes expected(image.begin() + at, image.begin() + at + 2048);
        const auto sector = static_cast<std::uint32_t>(at / 2048);
        if (std::string(expected.begin(), expected.begin() + 12) == "DVDVIDEO-VMG") {
            if (managers++ == 0) first_ifo = sector;
            expected[47] |= 1;
        } else if (IsNavPack(expected)) {
            ++navs;
            last_nav = sector;
            expected[1057] |= 1;
        }
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), medium.begin() + at)) << sector;
    }
    EXPECT_EQ(managers, 2u);
    EXPECT_GT(navs, 10u);

    // The reservation, one time stamp, writes back to back, and the marked stretch around them.
    std::uint32_t reserved = 0, stamps = 0, next_block = 0, mark_on = 0, mark_off = 0;
    const auto sent = model_->ParametersOf(op::kSendDvdStructure);
    auto parameters = sent.begin();
    for (const auto& cdb : model_->Log()) {
        if (cdb[0] == op::kReserveTrack) reserved = drives::Get32(&cdb[5]);
        if (cdb[0] == op::kWrite10) {
            ASSERT_EQ(drives::Get32(&cdb[2]), next_block);
            ASSERT_LE(drives::Get16(&cdb[7]), 32);
            next_block += drives::Get16(&cdb[7]);
        }
        if (cdb[0] != op::kSendDvdStructure) continue;
        ASSERT_NE(parameters, sent.end());
        const std::vector<std::uint8_t>& data = *parameters++;
        if (cdb[7] == 0x0F) {
            ++stamps;
            EXPECT_TRUE(std::all_of(data.begin() + 8, data.begin() + 22, ::isdigit));
        } else if (cdb[7] == 0x05) {
            (data[4] == 0x04 ? mark_on : mark_off) = next_block;
        }
    }
    EXPECT_EQ(reserved, image.size() / 2048);
    EXPECT_EQ(stamps, 1u);
    EXPECT_EQ(next_block, image.size() / 2048);
    EXPECT_EQ(mark_on, first_ifo);
    EXPECT_GT(mark_off, last_nav);
}

// A tape drive gets the image as a DDP master.
TEST_F(RecordCommandTest, WritesAnImageOnATapeAsADdpMaster) {
    std::filesystem::create_directory(folder_ / "tape");
    drives::TapeDriveModel tape(folder_ / "tape");
    const drives::DriveServer server(folder_ / "tape.socket", tape);
    tape.Load();
    const Bytes image = ReadFile(folder_ / "film.iso");
    const std::string report = Succeed("build film.iso --device tape.socket");
    EXPECT_THAT(report,
                testing::StartsWith(server.path() + ": " + std::to_string(image.size()) + " bytes ("));

    const LabelledTape written = ReadLabelledTape(ReadSimhTape(tape.TapePath()));
    ASSERT_EQ(written.files.size(), 3u);
    EXPECT_EQ(written.files[0].Identifier(), "DDPID");
    EXPECT_EQ(written.files[1].Identifier(), "CONTROL.DAT");
    Bytes main;
    for (const auto& block : written.files[2].blocks) main.insert(main.end(), block.begin(), block.end());
    ASSERT_GE(main.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), main.begin()));
    EXPECT_TRUE(std::all_of(main.begin() + static_cast<std::ptrdiff_t>(image.size()), main.end(),
                            [](std::uint8_t byte) { return byte == 0; }));
}

TEST_F(RecordCommandTest, SaysWhyTheDriveFailed) {
    Load(Medium::DvdPlusR);
    model_->AddFault(
        {.opcode = op::kWrite10, .answer = drives::Answer::Check(3, 0x0C, 0), .from_block = 500});
    const ShellResult result = RunDeduva(folder_, "build film.iso --device drive.socket");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "deduva: " + server_->path() + ": Write error (sense 3/0C/00)\n");
    // One try and three retries at the block.
    int at_block = 0;
    for (const auto& cdb : model_->Log()) {
        if (cdb[0] != op::kWrite10) continue;
        const std::uint32_t first = drives::Get32(&cdb[2]);
        if (first <= 500 && 500 < first + drives::Get16(&cdb[7])) ++at_block;
    }
    EXPECT_EQ(at_block, 4);
}

// Ctrl-C while a write is in flight: the drive gets that write's end, then the disc is closed and given back.
TEST_F(RecordCommandTest, AnInterruptEndsTheRecordingAndGivesTheDiscBack) {
    Load(Medium::DvdPlusR);
    model_->HoldAt(op::kWrite10, 300);
    const ShellResult result = InterruptWhileHeld(SIGINT, std::chrono::milliseconds(100));
    EXPECT_EQ(result.status, 130) << result.err;

    const auto log = model_->Log();
    const auto last_write =
        std::find_if(log.rbegin(), log.rend(), [](const auto& cdb) { return cdb[0] == op::kWrite10; }).base();
    // In this order, and no write among them.
    std::vector<std::vector<std::uint8_t>> after(last_write, log.end());
    const auto at = [&](std::uint8_t opcode) {
        return std::ranges::find_if(after, [&](const auto& cdb) { return cdb[0] == opcode; }) - after.begin();
    };
    const std::ptrdiff_t close = at(op::kCloseTrack);
    ASSERT_LT(close, std::ssize(after));
    EXPECT_EQ(after[close][2] & 7, 2);
    EXPECT_LT(at(op::kSyncCache), close);
    EXPECT_LT(close, at(op::kTestUnitReady));
    EXPECT_LT(at(op::kTestUnitReady), at(op::kPreventAllow));
    EXPECT_LT(at(op::kPreventAllow), at(op::kStartStop));
    EXPECT_LT(at(op::kStartStop), std::ssize(after));
    EXPECT_EQ(after[at(op::kStartStop)][4], 0x02);
    EXPECT_EQ(at(op::kWrite10), std::ssize(after));
    EXPECT_EQ(std::vector(log.begin(), last_write).back()[0], op::kWrite10);
}

// Ctrl-C, a request to terminate, or a kill, while the disc is checked and before anything is written: a
// write-once disc stays blank, with no track reserved or closed, nothing is left beside the image, and the
// next run records it.
TEST_F(RecordCommandTest, AnInterruptOrAKillBeforeTheFirstWriteLeavesAWriteOnceDiscBlank) {
    // Beside the drive's own files, and the number of the run.
    const auto beside = [&] {
        return Shell(
            "find . -path ./drive -prune -o ! -name pid -print | sort; find . -path ./drive -prune -o "
            "-type f ! -name pid -exec cksum {} + | sort");
    };
    const std::string files = beside();
    for (const drives::Medium medium : {drives::Medium::DvdPlusR, drives::Medium::DvdMinusR}) {
        for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
            SCOPED_TRACE(signal);
            Load(medium);
            model_->ClearLog();
            model_->HoldAt(op::kReadTrackInfo, 0);
            const ShellResult result = InterruptWhileHeld(signal);
            EXPECT_EQ(result.status, 128 + signal) << result.err;
            if (signal != SIGKILL) {
                EXPECT_EQ(result.err, "deduva: Cancelled\n");
            }
            EXPECT_EQ(beside(), files);
            // What the drive was sent from the held command on.
            const std::vector<std::uint8_t> opcodes = model_->Opcodes();
            const std::vector<std::uint8_t> after(std::ranges::find(opcodes, op::kReadTrackInfo),
                                                  opcodes.end());
            for (const std::uint8_t untouched :
                 {op::kModeSelect, op::kReserveTrack, op::kWrite10, op::kSyncCache, op::kCloseTrack,
                  op::kSendDvdStructure, op::kStartStop})
                EXPECT_THAT(after, testing::Not(testing::Contains(untouched)));

            Succeed("build film.iso --device drive.socket");
            EXPECT_THAT(Shell("lsdvd " + Quoted(medium_) + " 2>&1"), HasSubstr("Chapters: 02"));
        }
    }
}

// Where the recorder would ask its user to do something and click OK, the command says what to do and ends.
TEST_F(RecordCommandTest, SaysWhatToDoWhereTheRecorderWouldAsk) {
    constexpr char kNotBlank[] =
        "The disc is not blank, and cannot be erased: insert a blank one, then run the command again";
    const struct {
        drives::Medium medium;
        const char* text;
    } rows[] = {
        {drives::Medium::DvdPlusRw, "The disc is not blank: --force erases it"},
        {drives::Medium::DvdMinusR, kNotBlank},
        // Not that its free blocks are too few for the image.
        {drives::Medium::DvdPlusR, kNotBlank},
    };
    for (const auto& row : rows) {
        model_->Load(row.medium, /*recorded_blocks=*/1000);
        const ShellResult result = RunDeduva(folder_, "build film.iso --device drive.socket");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "deduva: " + server_->path() + ": " + row.text + "\n");
    }
}

// An image that passes what the blank disc holds is refused before anything is written, on a CD-R as on a
// DVD: here the image is followed by empty sectors up to a size that the disc cannot hold.
TEST_F(RecordCommandTest, RefusesAnImageThatTheBlankDiscCannotHold) {
    const struct {
        drives::Medium medium;
        std::uint64_t blocks;
    } rows[] = {{drives::Medium::CdR, 360'000}, {drives::Medium::DvdPlusR, 2'300'000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.medium));
        Shell("cp film.iso big.iso && truncate -s " + std::to_string(row.blocks * 2048) + " big.iso");
        Load(row.medium);
        const ShellResult result = RunDeduva(folder_, "build big.iso --device drive.socket");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "deduva: " + server_->path() + ": The disc is too small for the image\n");
        EXPECT_THAT(model_->Opcodes(), testing::Not(testing::Contains(op::kWrite10)));
        model_->Remove();
    }
}

// A damaged image is refused against its own name, for what is wrong with it, before the drive is asked for
// anything that changes the disc.
TEST_F(RecordCommandTest, ADamagedImageIsRefusedForWhatIsWrongWithIt) {
    Load(drives::Medium::DvdPlusR);
    Shell("head -c $(( $(stat -c %s film.iso) - 1 )) film.iso > cut.iso");
    Shell("cp film.iso flipped.iso && printf X | dd of=flipped.iso bs=1 seek=65536 conv=notrunc 2>/dev/null");
    // Cut at a sector's end, the image keeps the size of its whole volume.
    const std::uintmax_t sectors = std::filesystem::file_size(folder_ / "film.iso") / 2048;
    Shell("head -c " + std::to_string(sectors / 2 * 2048) + " film.iso > half.iso");
    Shell("head -c " + std::to_string((sectors - 1) * 2048) + " film.iso > short.iso");
    const std::string half = StringPrintf(
        "The image is cut short: its volume has %ju sectors, and the file only %ju", sectors, sectors / 2);
    const std::string one_short = StringPrintf(
        "The image is cut short: its volume has %ju sectors, and the file only %ju", sectors, sectors - 1);
    const std::pair<const char*, std::string> rows[] = {
        {"cut.iso", "This Image is not an integral of 2048 sector size"},
        {"flipped.iso", "The disc image is damaged: the checksum of a descriptor is wrong"},
        {"half.iso", half},
        {"short.iso", one_short},
    };
    for (const auto& [image, text] : rows) {
        const ShellResult result =
            RunDeduva(folder_, std::string("build ") + image + " --device drive.socket");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "deduva: " + (folder_ / image) + ": " + text + "\n");
    }
    EXPECT_THAT(model_->Opcodes(), testing::Not(testing::Contains(op::kWrite10)));
}

// With the endurance marker beside the program, no one changes the disc between copies: the recorder closes
// its tray again after each one, and the rewritable disc is recorded once a copy. The clock runs fast, as
// the tray waits 20 s before it closes.
TEST_F(RecordCommandTest, AnEnduranceTestReloadsTheTrayAndRecordsEveryCopy) {
    std::filesystem::create_directory(folder_ / "program");
    std::filesystem::copy_file(BuildPath("bin/deduva"), folder_ / "program/deduva");
    std::filesystem::create_directory_symlink(BuildPath("bin/DidedResources"),
                                              folder_ / "program/DidedResources");
    WriteFile(folder_ / "program/automate.write", "2");
    Load(Medium::DvdPlusRw);
    const Bytes image = ReadFile(folder_ / "film.iso");

    const ShellResult result =
        RunShell("cd " + Quoted(folder_.Path()) +
                 " && env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
                 " faketime -f '+0 x20' program/deduva build film.iso --device drive.socket");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Medium(image.size()) == image);
    int ejects = 0, loads = 0;
    std::uint64_t written = 0;
    for (const auto& cdb : model_->Log()) {
        if (cdb[0] == op::kStartStop && cdb[4] == 0x02) ++ejects;
        if (cdb[0] == op::kStartStop && cdb[4] == 0x03) ++loads;
        if (cdb[0] == op::kWrite10) written += drives::Get16(&cdb[7]);
    }
    EXPECT_EQ(ejects, 2);
    EXPECT_GE(loads, 2);
    EXPECT_EQ(written, 2 * image.size() / 2048);
}

TEST_F(RecordCommandTest, RefusesWhatIsNoRecording) {
    ExpectFailure("build film.iso --device nothing.socket", "nothing.socket");
    ExpectFailure("build film.iso --device gone", folder_ / "gone: File not found\n");
    for (const char* arguments : {"build film.zr", "build film.zr -o a.iso --device drive.socket",
                                  "build film.cue --device drive.socket"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(RunDeduva(folder_, arguments).status, 2);
    }
}

}  // namespace

// A Video CD goes onto a CD-R as raw sectors and onto a DVD as a data disc of ISO 9660; the command reports
// what the drive received, which is neither the size of the image the build streamed nor the same for both.
TEST_F(RecordCommandTest, ReportsWhatItRecordedOfAVideoCD) {
    CopyOfMedia(folder_, "vcd.mpg",
                "-f lavfi -i testsrc=size=352x288:rate=25:d=2 -f lavfi -i sine=sample_rate=44100:d=2 "
                "-aspect 4:3 -target pal-vcd");
    Succeed("add --type vcd vcd.zr vcd.mpg");
    for (const drives::Medium medium : {drives::Medium::CdR, drives::Medium::DvdPlusR}) {
        SCOPED_TRACE(medium == drives::Medium::CdR ? "on a CD-R" : "on a DVD+R");
        Load(medium);
        const std::string report = Succeed("build vcd.zr --device drive.socket");
        const std::uintmax_t held = std::filesystem::file_size(medium_);
        EXPECT_THAT(report, testing::StartsWith(server_->path() + ": " + std::to_string(held) + " bytes ("));
        if (medium == drives::Medium::CdR) {
            EXPECT_EQ(held % 2352, 0u);
            EXPECT_THAT(Shell("cd-info --no-header --no-device-info --cue-file=" +
                              Quoted(model_->CueSheetPath()) + " 2>&1"),
                        HasSubstr("XA sectors   Video CD"));
        } else {
            EXPECT_THAT(Shell("isoinfo -d -i " + Quoted(medium_)),
                        HasSubstr("Volume size is: " + std::to_string(held / 2048) + "\n"));
        }
        model_->Remove();
    }
}
