#include <algorithm>

#include <gmock/gmock.h>

#include "core/util/string_printf.h"
#include "e2e/command.h"
#include "support/locations.h"
#include "support/media.h"
#include "support/sanitizers.h"

namespace {

using namespace test;
using testing::HasSubstr;

class TranscodeCommandTest : public CommandTest {
protected:
    std::string Lsdvd(const std::string& image) { return Shell("lsdvd -v " + image + " 2>/dev/null"); }

    /// Two seconds of Motion JPEG in an AVI, where from the picture `first` on every `step`th one keeps the
    /// start of its header and is noise after it.
    void MakeDamagedAvi(const std::string& name, int first, int step) {
        CopyOfMedia(folder_, name, "-f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v mjpeg -an");
        Shell(StringPrintf(
            "python3 -c \"import random\n"
            "random.seed(5)\n"
            "d = bytearray(open('%s', 'rb').read())\n"
            "i = d.find(b'00dc')\n"
            "n = 0\n"
            "while i >= 0:\n"
            "    size = int.from_bytes(d[i + 4:i + 8], 'little')\n"
            "    if n >= %d and (n - %d) %% %d == 0:\n"
            "        d[i + 16:i + 8 + size] = bytes(random.getrandbits(8) for _ in range(size - 8))\n"
            "    n += 1\n"
            "    i = d.find(b'00dc', i + 8 + size)\n"
            "open('%s', 'wb').write(d)\"",
            name.c_str(), first, first, step, name.c_str()));
    }
};

TEST_F(TranscodeCommandTest, AWideProgramStreamIsEncodedAgainAndBuilds) {
    CopyOfMedia(folder_, "odd.mpg",
                "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=1 -c:v mpeg2video -aspect 2.21 -f dvd");
    EXPECT_EQ(Succeed("add film.zr odd.mpg"),
              "odd.mpg: video, MPEG-2 720x480 NTSC 16:9, 0:00:01.00 (transcoded)\n");
    EXPECT_EQ(Shell("ls Sources/Transcodes/odd_mpg"), "odd_mpg.m2v\nodd_mpg.ses\n");

    Succeed("build film.zr -o film.iso");
    const std::string disc = Lsdvd("film.iso");
    EXPECT_THAT(disc, HasSubstr("Length: 00:00:01.000"));
    EXPECT_THAT(disc, HasSubstr("Aspect ratio: 16/9"));
    EXPECT_THAT(disc, HasSubstr("NTSC"));

    // Added again, it is encoded again, beside the first.
    Succeed("add film.zr odd.mpg");
    EXPECT_EQ(Shell("ls Sources/Transcodes"), "odd_001_mpg\nodd_mpg\n");
}

TEST_F(TranscodeCommandTest, AFileOfTheLongestNamesIsEncodedIntoFilesOfShorterOnes) {
    const std::string clip =
        CopyOfMedia(folder_, "odd.mpg",
                    "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=1 -c:v mpeg2video -aspect 2.21 -f dvd");
    for (const std::size_t length : {242, 250, 255}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".mpg";
        Shell("cp odd.mpg " + name);
        EXPECT_THAT(Succeed("add film.zr " + name), HasSubstr("(transcoded)"));
    }
    EXPECT_EQ(Shell("find Sources -printf '%f\\n' | awk 'length($0) > 255'"), "");
    EXPECT_EQ(Shell("ls Sources/Transcodes | wc -l"), "3\n");
}

TEST_F(TranscodeCommandTest, AClipOfOneOrTwoPicturesMakesATitleOfItsLength) {
    const std::pair<const char*, const char*> clips[] = {
        {"one.mp4", "-frames:v 1 -c:v libx264 -pix_fmt yuv420p"},
        {"one.avi", "-frames:v 1 -c:v mpeg4"},
        {"two.mp4", "-frames:v 2 -c:v libx264 -pix_fmt yuv420p"},
    };
    for (const auto& [name, options] : clips) {
        CopyOfMedia(folder_, name, std::string("-f lavfi -i testsrc=s=320x240:r=25 ") + options);
        const std::string length = name[0] == 'o' ? "0:00:00.04" : "0:00:00.08";
        EXPECT_EQ(Succeed(std::string("add film.zr ") + name),
                  std::string(name) + ": video, MPEG-2 720x576 PAL 4:3, " + length + " (transcoded)\n");
    }
    Succeed("build film.zr -o film.iso");
    EXPECT_THAT(Lsdvd("film.iso"), HasSubstr("Title: 03"));
}

TEST_F(TranscodeCommandTest, AVideoCDProjectGetsVideoCDStreams) {
    CopyOfMedia(folder_, "odd.mpg",
                "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=1 -c:v mpeg2video -aspect 2.21 -f dvd");
    EXPECT_EQ(Succeed("add --type vcd disc.zr odd.mpg"),
              "odd.mpg: video, MPEG-1 352x240 NTSC 4:3, 0:00:01.00 (transcoded)\n");
    EXPECT_THAT(Succeed("dump disc.zr"), HasSubstr("Internal/NTSC Video CD"));
}

// The session of an encoded clip lies among the project's transcodes, under a name of its own: a damaged one
// is said of the clip that the user added, and not as mended by adding it again, which makes another title.
TEST_F(TranscodeCommandTest, ADamagedSessionOfAnEncodedClipNamesTheClipThatWasAdded) {
    CopyOfMedia(folder_, "odd.mpg",
                "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=1 -c:v mpeg2video -aspect 2.21 -f dvd");
    struct Row {
        const char* add;
        const char* build;
    };
    const Row rows[] = {{"add film.zr odd.mpg", "build film.zr -o film.iso"},
                        {"add --type vcd film.zr odd.mpg", "build film.zr -o film.cue"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.add);
        Shell("rm -rf film.zr Sources");
        Succeed(row.add);
        Shell(
            "head -c 300 Sources/Transcodes/odd_mpg/odd_mpg.ses > cut && mv cut "
            "Sources/Transcodes/odd_mpg/odd_mpg.ses");
        const std::string clip = folder_ / "odd.mpg";
        for (const char* arguments : {row.build, "play film.zr --until 1"}) {
            ExpectFailure(arguments, "/Sources/Transcodes/odd_mpg/odd_mpg.ses: The session of " + clip +
                                         " is damaged\n");
        }
    }
    // Once the clip is no longer where it was, only its name is sure.
    Shell("mv odd.mpg moved.mpg");
    ExpectFailure("play film.zr --until 1", "The session of odd.mpg is damaged\n");
}

// The sound coded as a film was added is played from its copy in the project's folder: one written since
// with a damaged frame, which a player would drop, is refused by the frame and the check that it fails, and
// one whose date alone changed is taken.
TEST_F(TranscodeCommandTest, ADamagedFrameOfTheCodedSoundIsRefusedByItsFrameAndCheck) {
    CopyOfMedia(folder_, "film.mp4",
                "-f lavfi -i testsrc=s=720x576:r=25:d=2 -f lavfi -i sine=d=2 -c:v libx264 -preset ultrafast "
                "-c:a aac");
    Succeed("add film.zr film.mp4");
    const std::string sound = "Sources/Transcodes/film_mp4/film_mp4.ac3";
    Shell("cp " + sound + " kept.ac3");
    const struct {
        int at;
        std::string error;
    } rows[] = {
        {0, "frame 1, at byte 0, begins with no header of a frame (field syncword)"},
        {100, "frame 1, at byte 0, fails its check (field crc1)"},
        {600, "frame 1, at byte 0, fails its check (field crc2)"},
        {50000, "frame 56, at byte 49280, fails its check (field crc2)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at);
        Shell(StringPrintf("python3 -c \"d = bytearray(open('kept.ac3', 'rb').read())\n"
                           "d[%d:%d] = bytes(b ^ 0x5a for b in d[%d:%d])\n"
                           "open('%s', 'wb').write(d)\"",
                           row.at, row.at + 16, row.at, row.at + 16, sound.c_str()) +
              " && touch -d '+1 min' " + sound);
        for (const char* arguments : {"build film.zr -o film.iso", "play film.zr --until 1"})
            ExpectFailure(arguments, (folder_ / sound) + ": Its sound is damaged: " + row.error + "\n");
    }
    Shell("cp kept.ac3 " + sound + " && touch -d '+1 min' " + sound);
    Succeed("build film.zr -o film.iso");
}

TEST_F(TranscodeCommandTest, AStillPictureMakesATitleWithoutChapters) {
    CopyOfMedia(folder_, "photo.png", "-f lavfi -i color=c=gray:size=1024x768 -frames:v 1");
    ExpectFailure("add film.zr photo.png --chapters 1", "/photo.png: A still picture has no chapters");
    EXPECT_THAT(Succeed("add film.zr photo.png"), HasSubstr("photo.png: video, MPEG-2 720x480 NTSC 4:3"));
    Succeed("build film.zr -o film.iso");
    EXPECT_THAT(Lsdvd("film.iso"), HasSubstr("Title: 01, Length: 00:00:00.400"));
}

TEST_F(TranscodeCommandTest, AVideoThatCannotBeDecodedFailsAndLeavesNothing) {
    MakeDamagedAvi("bad.avi", 0, 1);
    ExpectFailure("add film.zr bad.avi", "/bad.avi: No picture of the video could be decoded");
}

// The decoder's complaints about the damaged pictures are no news for the user, who sees the title added.
TEST_F(TranscodeCommandTest, AVideoWithDamagedPicturesIsAddedWithoutTheDecodersComplaints) {
    MakeDamagedAvi("damaged.avi", 10, 2);
    const ShellResult result = RunDeduva(folder_, "add film.zr damaged.avi");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("damaged.avi: video"));
    EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_THAT(result.err, testing::Not(HasSubstr(" @ 0x"))) << result.err;
}

TEST_F(TranscodeCommandTest, CtrlCStopsATranscodeAtOnceAndChangesNothing) {
    CopyOfMedia(folder_, "odd.mpg",
                "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=1 -c:v mpeg2video -aspect 2.21 -f dvd");
    CopyOfMedia(folder_, "long.avi",
                "-f lavfi -i testsrc2=size=640x480:rate=30000/1001 -t 60 -c:v mpeg4 -an");
    Succeed("add film.zr odd.mpg");
    const std::string before = Snapshot();

    // Ctrl-C once pictures are being coded, timed from the signal to the exit. The run is a job of its own,
    // as one started from a terminal is, so that the signal is not ignored.
    const std::string run = Shell(
        "set -m; " + Quoted(BuildPath("bin/deduva")) +
        " add film.zr long.avi 2>/dev/null & pid=$!; for i in $(seq 1200); do [ -n \"$(find Sources -path "
        "'*long_avi*.m2v' -size +0 2>/dev/null)\" ] && break; sleep 0.05; done; signalled=$(date +%s%N); "
        "kill -INT $pid; wait $pid; status=$?; echo $status $(( ($(date +%s%N) - signalled) / 1000000 ))");
    const int status = std::stoi(run), milliseconds = std::stoi(run.substr(run.find(' ')));
    EXPECT_EQ(status, 130);
    EXPECT_LT(milliseconds, kCancelWindow.count()) << run;
    EXPECT_EQ(Snapshot(), before);
}

// A write that fails, here at the limit on file sizes, is told once, against the file that was encoded.
TEST_F(TranscodeCommandTest, AWriteThatFailsIsToldOnceAndLeavesNothing) {
    CopyOfMedia(folder_, "odd.mpg",
                "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=3 -c:v mpeg2video -aspect 2.21 -f dvd");
    ExpectFailure("add film.zr odd.mpg", "/odd.mpg: Error writing video samples\n", "ulimit -f 64;");
}

// Users and scripts that make discs the same every time run the command under a clock that stands still.
// An encode then ends as it always does: only a hang reaches the limit.
constexpr const char* kStoppedClock =
    "env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    " timeout -s KILL 120 faketime -f '2026-01-01 00:00:00'";

TEST_F(TranscodeCommandTest, AnEncodeEndsUnderAClockThatStandsStill) {
    struct Encode {
        const char* type;
        const char* clip;
        std::string source;
    };
    const std::string phone = " -f lavfi -i sine=sample_rate=48000 -t 2 -c:v mpeg4 -c:a aac";
    const Encode encodes[] = {
        {"vcd", "phone.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25" + phone},
        {"svcd", "ntsc.mp4", "-f lavfi -i testsrc2=size=320x240:rate=30000/1001" + phone},
        {"dvd", "cd.mpg",
         "-f lavfi -i testsrc2=size=480x576:rate=25 -f lavfi -i sine=sample_rate=44100 -t 2 -target pal-svcd "
         "-aspect 4:3 -ac 2"},
    };
    for (const auto& [type, clip, source] : encodes) {
        SCOPED_TRACE(type);
        CopyOfMedia(folder_, clip, source);
        const std::string project = std::string(type) + ".zr";
        const ShellResult added =
            RunDeduva(folder_, "add --type " + std::string(type) + " " + project + " " + clip, kStoppedClock);
        EXPECT_EQ(added.status, 0) << added.err;
        EXPECT_THAT(added.out, HasSubstr("video, MPEG-"));
        EXPECT_THAT(added.out, HasSubstr("0:00:02.00 (transcoded)"));
    }
    const ShellResult built = RunDeduva(folder_, "build svcd.zr -o svcd.cue", kStoppedClock);
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(Shell("ffmpeg -v error -i svcd.bin -f null - 2>&1"), "");
}

// A menu over a short background loops it several times, each loop started from the menu's own thread.
TEST_F(TranscodeCommandTest, AMotionMenuIsMadeAndBuiltUnderAClockThatStandsStill) {
    struct Menu {
        const char* name;
        std::string movie;
        std::string background;
    };
    const Menu menus[] = {
        {"PAL, silent", "-f lavfi -i testsrc=d=2:s=720x576:r=25 -f lavfi -i sine=d=2 -target pal-dvd",
         "-f lavfi -i testsrc2=d=2:s=320x240:r=25 -an -c:v libx264 -pix_fmt yuv420p"},
        {"NTSC, with sound",
         "-f lavfi -i testsrc=d=2:s=720x480:r=30000/1001 -f lavfi -i sine=d=2 -target ntsc-dvd",
         "-f lavfi -i testsrc2=d=3:s=320x240:r=30000/1001 -f lavfi -i sine=d=3 -c:v libx264 -pix_fmt yuv420p "
         "-c:a aac"},
    };
    Shell("mkdir tmp");
    const std::string clock = "TMPDIR=" + Quoted(folder_ / "tmp") + " " + kStoppedClock;
    for (const auto& [name, movie, background] : menus) {
        SCOPED_TRACE(name);
        Shell("rm -rf film.zr Sources disc tmp/*");
        CopyOfMedia(folder_, "movie.mpg", movie + " -aspect 4:3");
        CopyOfMedia(folder_, "back.mp4", background);
        Succeed("add film.zr movie.mpg --chapters 1");
        const ShellResult made = RunDeduva(folder_, "menu film.zr --background back.mp4", clock);
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_THAT(made.out, HasSubstr("Menu page 2: 3 buttons"));
        // The build makes the moving menu again when its picture is gone.
        Shell("rm Sources/Menus/Video_*");
        const ShellResult built = RunDeduva(folder_, "build film.zr -o disc", clock);
        EXPECT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(Shell("ffmpeg -v error -i disc/VIDEO_TS/VTS_01_0.VOB -f null - 2>&1"), "");
    }
}

}  // namespace
