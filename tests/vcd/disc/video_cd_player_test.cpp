// Video CDs and Super Video CDs built by the command, played by VLC and mpv.
//
// VLC reads the BIN/CUE pair as a disc and plays each track through its entry points; mpv plays the folder
// build's files (the same bytes as the image's), the menu's still among them.

#include <cstdio>
#include <string>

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

    /// The seconds of sound that VLC played of one title of the disc (0-based), to the title's end.
    double VLCPlays(int title) {
        const std::string location =
            "vcd://" + std::string(folder_ / "disc.cue") + "#" + std::to_string(title);
        const ShellResult result =
            RunShell(Quoted(BuildPath("bin/vlc_play")) + " " + Quoted(location) + " 60");
        EXPECT_EQ(result.status, 0) << "VLC did not reach the end of title " << title << "\n" << result.err;
        double seconds = 0;
        EXPECT_EQ(std::sscanf(result.out.c_str(), "played %lf", &seconds), 1) << result.out;
        return seconds;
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

TEST_P(VideoCDPlayers, VLCPlaysEveryTrackOfTheImageToItsEnd) {
    // Each title is found on the image, plays with sound and ends by itself.
    EXPECT_GT(VLCPlays(0), 1.0);
    EXPECT_GT(VLCPlays(1), 1.0);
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
