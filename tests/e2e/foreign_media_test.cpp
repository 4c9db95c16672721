#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/authored_project.h"
#include "support/bytes.h"
#include "support/media.h"
#include "support/stopped_run.h"

namespace {

using namespace test;
using testing::HasSubstr;

// ffmpeg writes no recorded-TV files, but its reader takes both kinds of these alike.
constexpr char kRecordingArguments[] =
    "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 3 "
    "-target ntsc-dvd -aspect 4:3 -ac 2 -b:a 192k -f asf";
constexpr std::size_t kAC3FrameBytes = 768;  // At 192 kbit/s and 48 kHz.

class ForeignMediaCommandTest : public CommandTest {
protected:
    ForeignMediaCommandTest() { CopyOfMedia(folder_, "rec.dvr-ms", kRecordingArguments); }

    /// The named stream of the disc's first title, as ffmpeg copies it out.
    Bytes DiscStream(const std::string& map, const std::string& format) {
        Shell("7z x -y -odisc film.iso VIDEO_TS/VTS_01_1.VOB >/dev/null");
        return FfmpegOutput(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", "-map " + map + " -c copy -f " + format);
    }
};

TEST_F(ForeignMediaCommandTest, ARecordingBecomesATitleThatBuilds) {
    Succeed("add film.zr rec.dvr-ms");
    const Bytes video = ReadFile(folder_ / "Sources/Video/rec.mpg");
    const Bytes audio = ReadFile(folder_ / "Sources/Video/rec.ac3");
    EXPECT_EQ(video, FfmpegOutput(folder_ / "rec.dvr-ms", "-map 0:v -c copy -f mpeg2video"));
    EXPECT_EQ(audio.size(), 94 * kAC3FrameBytes);

    Succeed("build film.zr -o film.iso");
    EXPECT_THAT(Shell("lsdvd film.iso 2>/dev/null"), HasSubstr("Title: 01, Length: 00:00:03.000"));
    // The disc's picture is the recording's, but for the sequence end code, which the multiplexer writes.
    const Bytes disc_video = DiscStream("0:v", "mpeg2video");
    EXPECT_EQ(Bytes(disc_video.begin(), disc_video.end() - 4), Bytes(video.begin(), video.end() - 4));
    // The sound begins 0.028 s in, and no frame of it plays past the picture's 3.0 s.
    const Bytes disc_audio = DiscStream("0:a", "ac3");
    EXPECT_GE(disc_audio.size(), 92 * kAC3FrameBytes);
    EXPECT_TRUE(std::equal(disc_audio.begin(), disc_audio.end(), audio.begin()));

    // A second title of it takes the files made the first time.
    const auto made = std::filesystem::last_write_time(folder_ / "Sources/Video/rec.mpg");
    Succeed("add film.zr rec.dvr-ms");
    EXPECT_EQ(std::filesystem::last_write_time(folder_ / "Sources/Video/rec.mpg"), made);
}

TEST_F(ForeignMediaCommandTest, ADamagedRecordingFailsAndChangesNothing) {
    Succeed("add film.zr rec.dvr-ms");
    Shell("printf 'no recording' > damaged.dvr-ms");
    ExpectFailure("add film.zr damaged.dvr-ms", "/damaged.dvr-ms: ");
}

// A recording whose pictures are not MPEG-2 is read as it stands and transcoded; one whose content is
// encrypted is refused for what it is, as a Windows Media file of encrypted content is.
TEST_F(ForeignMediaCommandTest, ARecordingOfOtherPicturesBuildsAndAnEncryptedOneIsRefused) {
    CopyOfMedia(
        folder_, "rec-h264.dvr-ms",
        "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 "
        "-c:v libx264 -c:a ac3 -f asf");
    EXPECT_THAT(Succeed("add film.zr rec-h264.dvr-ms"), HasSubstr("rec-h264.dvr-ms: video, MPEG-2"));
    Succeed("build film.zr -o film.iso");
    EXPECT_THAT(Shell("lsdvd film.iso 2>/dev/null"), HasSubstr("Title: 01, Length: 00:00:02"));

    EncryptedAsfCopy(folder_, "locked.dvr-ms", folder_ / "rec.dvr-ms");
    ExpectFailure("add film.zr locked.dvr-ms", "The file is protected against copying");
    // Windows Media files are of the same kind, and the same protection.
    EncryptedAsfCopy(folder_, "locked.wmv", folder_ / "rec.dvr-ms");
    ExpectFailure("add film.zr locked.wmv", "The file is protected against copying");
}

TEST_F(ForeignMediaCommandTest, AnInterruptedRecordingLeavesNothing) {
    const StoppedRun run = RunStoppedBefore(folder_, "write 1", "add film.zr rec.dvr-ms", SIGINT);
    ASSERT_TRUE(run.stopped);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 130);
    EXPECT_EQ(Shell("ls"), "rec.dvr-ms\n");
}

}  // namespace
