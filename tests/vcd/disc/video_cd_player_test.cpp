// Video CDs and Super Video CDs built by the command, played by VLC and mpv.
//
// VLC reads the BIN/CUE pair as a disc and plays each track through its entry points, and the folder build's
// track files (the same bytes as the image's); mpv plays those files, the menu's still among them.

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/media.h"

namespace {

using namespace test;
using testing::HasSubstr;
using testing::Not;

struct Kind {
    const char* type;
    const char* target;
    const char* size;
    const char* mpeg_folder;
    const char* extension;  ///< Of the tracks' and the segment items' files.
};

class VideoCDPlayers : public CommandTest, public testing::WithParamInterface<Kind> {
protected:
    // Two titles of 6 and 3 seconds with the default menu, as BIN/CUE and as a folder.
    void SetUp() override {
        const Kind& kind = GetParam();
        for (const auto& [name, seconds] : {std::pair{"a.mpg", 6}, std::pair{"b.mpg", 3}}) {
            const std::string length = ":d=" + std::to_string(seconds);
            const std::string copy = std::string("players_") + kind.type + "_" + name;
            CopyOfMedia(folder_, copy,
                        std::string("-f lavfi -i testsrc=size=") + kind.size + ":rate=25" + length +
                            " -f lavfi -i sine=sample_rate=44100" + length + " -ac 2 -aspect 4:3 -target " +
                            kind.target);
            Shell("mv " + copy + " " + name);
        }
        Succeed(std::string("add --type ") + kind.type + " disc.zr a.mpg");
        Succeed("add disc.zr b.mpg");
        Succeed("build disc.zr -o disc.cue");
        Succeed("build disc.zr -o out");
    }

    /// The seconds of sound that VLC played of a track, through the disc's title (0-based) or from a file of
    /// the folder build, to the track's end.
    double VLCPlays(const std::string& location) {
        const ShellResult result =
            RunShell(Quoted(BuildPath("bin/vlc_play")) + " " + Quoted(location) + " 60");
        EXPECT_EQ(result.status, 0) << "VLC did not reach the end of " << location << "\n" << result.err;
        double seconds = 0;
        EXPECT_EQ(std::sscanf(result.out.c_str(), "played %lf", &seconds), 1) << result.out;
        return seconds;
    }
    static std::string VLCVersion() {
        std::string version = OutputOf(Quoted(BuildPath("bin/vlc_play")) + " --version");
        if (!version.empty() && version.back() == '\n') version.pop_back();
        return version;
    }
    static bool VLCReadsTheTitlesOfAnImage() {
        int major = 0, minor = 0, patch = 0;
        EXPECT_EQ(std::sscanf(VLCVersion().c_str(), "%d.%d.%d", &major, &minor, &patch), 3) << VLCVersion();
        return std::tuple(major, minor, patch) >= std::tuple(3, 0, 24);
    }
    std::string TitleOfTheImage(int title) const {
        return "vcd://" + std::string(folder_ / "disc.cue") + "#" + std::to_string(title);
    }
    std::string TrackFile(int title) const {
        const Kind& kind = GetParam();
        return std::string(folder_ / "out") + "/" + kind.mpeg_folder + "/AVSEQ0" + std::to_string(title + 1) +
               "." + kind.extension;
    }

    /// The seconds of sound that a track carries: its MPEG audio frames of 1,152 samples at 44.1 kHz.
    static double SoundOf(const std::string& file) {
        const std::string frames = OutputOf(
            "ffprobe -v error -select_streams a -count_packets -show_entries stream=nb_read_packets "
            "-of csv=p=0 " +
            Quoted(file));
        return std::stod(frames) * 1152 / 44'100;
    }

    /// What mpv says of a file that it plays to its end without picture or sound.
    std::string MPVPlays(const std::string& file) {
        const ShellResult result =
            RunShell("cd " + Quoted(folder_.Path()) +
                     " && mpv --no-config --really-quiet --msg-level=all=warn,cplayer=info "
                     "--vo=null --ao=null --term-status-msg='' " +
                     Quoted(file) + " 2>&1");
        EXPECT_EQ(result.status, 0) << file << "\n" << result.out;
        return result.out;
    }
};

// Each title is found on the image and plays all of its sound, as does its track file, and ends by itself.
// VLC tells the sound that it gave out; under a heavy load it may drop a few frames that come too late.
// VLC before 3.0.24 (Debian 12 without its security updates) takes the end of a CD image for one more
// track, and whichever title it is asked for, plays the last: only its track files are judged.
TEST_P(VideoCDPlayers, VLCPlaysTheSoundOfEveryTrackToItsEnd) {
    constexpr double kMargin = 0.25;
    const bool reads_images = VLCReadsTheTitlesOfAnImage();
    if (!reads_images)
        std::fprintf(stderr, "VLC %s: the titles of the image are not judged\n", VLCVersion().c_str());
    for (const auto& [title, seconds] : {std::pair{0, 6.0}, std::pair{1, 3.0}}) {
        SCOPED_TRACE(title);
        const double sound = SoundOf(TrackFile(title));
        EXPECT_NEAR(sound, seconds, 0.05);
        if (reads_images) {
            EXPECT_NEAR(VLCPlays(TitleOfTheImage(title)), sound, kMargin);
        }
        EXPECT_NEAR(VLCPlays("file://" + TrackFile(title)), sound, kMargin);
    }
}

TEST_P(VideoCDPlayers, MPVPlaysTheTracksAndTheMenuStill) {
    const Kind& kind = GetParam();
    for (const std::string track : {"01", "02"}) {
        const std::string said =
            MPVPlays(std::string("out/") + kind.mpeg_folder + "/AVSEQ" + track + "." + kind.extension);
        SCOPED_TRACE(track);
        EXPECT_THAT(said, HasSubstr("(End of file)"));
        EXPECT_THAT(said, HasSubstr("Video --vid=1"));
        EXPECT_THAT(said, HasSubstr("Audio --aid=1"));
        EXPECT_THAT(said, Not(HasSubstr("rror")));
    }
    const std::string menu = MPVPlays(std::string("out/SEGMENT/ITEM0001.") + kind.extension);
    EXPECT_THAT(menu, HasSubstr("Video --vid=1"));
    EXPECT_THAT(menu, HasSubstr("(End of file)"));
    EXPECT_THAT(menu, Not(HasSubstr("rror")));
}

INSTANTIATE_TEST_SUITE_P(, VideoCDPlayers,
                         testing::Values(Kind{"vcd", "pal-vcd", "352x288", "MPEGAV", "DAT"},
                                         Kind{"svcd", "pal-svcd", "480x576", "MPEG2", "MPG"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
