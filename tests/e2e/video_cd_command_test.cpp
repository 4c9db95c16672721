// Video CD projects through the command: what it accepts and refuses.

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/media.h"

namespace {

using namespace test;
using testing::HasSubstr;

class VideoCDCommand : public CommandTest {
protected:
    void SetUp() override {
        for (const char* name : {"vcd_a.mpg", "vcd_b.mpg"}) {
            CopyOfMedia(folder_, name,
                        "-f lavfi -i testsrc=size=352x288:rate=25:d=3 -f lavfi -i sine=sample_rate=44100:d=3 "
                        "-aspect 4:3 -target pal-vcd");
        }
        // A Video CD's chapters may be as short as the user likes.
        Succeed("add --type vcd disc.zr vcd_a.mpg --chapters 0:01,0:01.2");
    }

    std::string DVDFile() {
        return CopyOfMedia(
            folder_, "vcd_dvd.mpg",
            "-f lavfi -i testsrc=size=720x576:rate=25:d=1 -f lavfi -i sine=sample_rate=48000:d=1 "
            "-aspect 4:3 -target pal-dvd");
    }
};

TEST_F(VideoCDCommand, AVideoCDProjectKeepsItsTypeAndRefusesWhatADiscOfItsKindCannotHold) {
    Succeed("add disc.zr vcd_b.mpg");
    ExpectFailure("add --type svcd disc.zr vcd_b.mpg", "The project is a Video CD project");
    ExpectFailure("add disc.zr vcd_b.mpg --audio-lang en", "carry no language");
    ExpectFailure("build disc.zr -o disc.iso", "name its image \".cue\" or \".bin\"");

    Succeed("add --type dvd film.zr " + Quoted(DVDFile()));
    ExpectFailure("build film.zr -o film.cue", "Only a Video CD makes a BIN/CUE pair");
}

TEST_F(VideoCDCommand, ADVDFileIsEncodedAgainForAVideoCDProject) {
    const ShellResult added = RunDeduva(folder_, "add disc.zr " + Quoted(DVDFile()));
    if (added.err.find("CWinDecoders::DecodeAudio") != std::string::npos)
        GTEST_SKIP() << "The platform decoders cannot decode sound into a pipe yet";
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(added.out, HasSubstr("video, MPEG-1 352x288 PAL 4:3, 0:00:01.00 (transcoded)"));
    EXPECT_THAT(added.out, HasSubstr("audio, MPEG 44100 Hz 2 channels"));
}

}  // namespace
