// MPEG transport streams as camcorders, phones and broadcasts make them: of 188-byte packets or of 192, with
// H.264, HEVC or MPEG-2 pictures and AC-3, AAC or MPEG sound. Each becomes a title, with all its sound and
// the language of it; one whose streams a disc may carry keeps them as they are.

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/bytes.h"
#include "support/foreign_media.h"
#include "support/media.h"

namespace test {
namespace {

using testing::HasSubstr;

constexpr double kSeconds = 2;

struct Camera {
    const char* name;
    const char* file;
    std::string arguments;      ///< Of ffmpeg, which makes the file.
    bool kept = false;          ///< Its pictures and its AC-3 go onto the disc as they are.
    const char* language = "";  ///< As lsdvd names it; empty where the file has no sound.
};

void PrintTo(const Camera& camera, std::ostream* out) { *out << camera.name; }

/// Pictures of `size_and_rate` coded as `video` says, with a tone coded as `sound` says unless that is empty.
std::string Made(const std::string& size_and_rate, const std::string& video, const std::string& sound = "",
                 const std::string& language = "", const std::string& more = "") {
    const std::string seconds = std::to_string(kSeconds);
    std::string arguments = "-f lavfi -i testsrc2=s=" + size_and_rate + ":d=" + seconds;
    if (!sound.empty()) arguments += " -f lavfi -i sine=r=48000:d=" + seconds;
    arguments += " " + video;
    if (!sound.empty()) arguments += " -c:a " + sound + " -metadata:s:a:0 language=" + language;
    return arguments + " " + more;
}

const std::string kH264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p";
const std::string kHevc = "-c:v libx265 -x265-params log-level=error -pix_fmt yuv420p";
const std::string kDVDVideo =
    "-c:v mpeg2video -b:v 4M -maxrate 8M -bufsize 1835008 -g 12 -bf 2 -aspect 16:9 -pix_fmt yuv420p";

const Camera kCameras[] = {
    {"H264AndAc3", "h264.ts", Made("640x360:r=30000/1001", kH264, "ac3", "ger"), false, "de"},
    {"H264AndAacIn192BytePackets", "h264.m2ts",
     Made("640x360:r=25", kH264, "aac", "fra", "-mpegts_m2ts_mode 1"), false, "fr"},
    {"HevcAndAac", "hevc.mts", Made("320x240:r=30000/1001", kHevc, "aac", "spa"), false, "es"},
    {"H264AndMpegAudio", "mp2.ts", Made("640x360:r=25", kH264, "mp2", "ita"), false, "it"},
    {"H264WithoutSound", "silent.ts", Made("640x360:r=30000/1001", kH264)},
    {"Mpeg2AndAc3", "mpeg2.ts", Made("720x480:r=30000/1001", kDVDVideo, "ac3", "eng"), true, "en"},
    {"PalMpeg2AndAc3In192BytePackets", "pal.m2ts",
     Made("720x576:r=25", kDVDVideo, "ac3", "dut", "-b:a 192k -mpegts_m2ts_mode 1"), true, "nl"},
};

class TransportStreams : public CommandTest, public testing::WithParamInterface<Camera> {
protected:
    std::string Vob() const { return folder_ / "disc/VIDEO_TS/VTS_01_1.VOB"; }

    /// Seconds of the named stream of `path`, as ffmpeg decodes it.
    double Decoded(const std::string& path, const std::string& map) {
        constexpr double kMonoBytesPerSecond = 2 * 48000;
        const Bytes samples = FfmpegOutput(path, "-map " + map + " -ac 1 -ar 48000 -f s16le");
        return double(samples.size()) / kMonoBytesPerSecond;
    }

    /// The stream as it stands in the file, without a sequence end code that a multiplexer adds.
    Bytes Elementary(const std::string& path, const std::string& map, const std::string& format) {
        Bytes bytes = FfmpegOutput(path, "-map " + map + " -c copy -f " + format);
        constexpr std::uint8_t kSequenceEnd[] = {0, 0, 1, 0xB7};
        if (bytes.size() >= 4 &&
            std::equal(std::begin(kSequenceEnd), std::end(kSequenceEnd), bytes.end() - 4))
            bytes.resize(bytes.size() - 4);
        return bytes;
    }
};

TEST_P(TransportStreams, BecomeATitleWithTheirSoundAndItsLanguage) {
    const Camera& camera = GetParam();
    const std::string source = CopyOfMedia(folder_, camera.file, camera.arguments);
    const ShellResult added = RunDeduva(folder_, std::string("add film.zr ") + camera.file);
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(added.out, HasSubstr(std::string(camera.file) + ": video, MPEG-2 "));
    EXPECT_EQ(added.out.find("(transcoded)") == std::string::npos, camera.kept) << added.out;
    Succeed("build film.zr -o disc");

    EXPECT_EQ(OutputOf("ffmpeg -v warning -i " + Quoted(Vob()) + " -f null - 2>&1"), "");
    const std::map<std::string, std::string> disc = Probe(Vob());
    EXPECT_EQ(disc.at("streams.stream.1.codec_name"), "mpeg2video");
    const std::string titles = Shell("lsdvd -a disc 2>/dev/null");
    EXPECT_THAT(titles, HasSubstr("Length: 00:00:02"));
    if (*camera.language == '\0') {
        EXPECT_THAT(titles, HasSubstr("Audio streams: 00"));
    } else {
        EXPECT_EQ(disc.at("streams.stream.2.codec_name"), "ac3");
        EXPECT_THAT(titles, HasSubstr(std::string("Language: ") + camera.language));
        // No sound is lost at the end, though the source's last packet holds several frames of it: the disc
        // has as much as plays with the pictures, less than a frame of sound short.
        EXPECT_GT(Decoded(Vob(), "0:a"), std::min(Decoded(source, "0:a"), kSeconds) - 0.04);
    }

    if (!camera.kept) return;
    EXPECT_TRUE(Elementary(Vob(), "0:v", "mpeg2video") == Elementary(source, "0:v", "mpeg2video"));
    // The sound is cut to the pictures by whole frames.
    const Bytes sound = Elementary(Vob(), "0:a", "ac3");
    const Bytes original = Elementary(source, "0:a", "ac3");
    ASSERT_LE(sound.size(), original.size());
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), original.begin()));
}

INSTANTIATE_TEST_SUITE_P(, TransportStreams, testing::ValuesIn(kCameras), testing::PrintToStringParamName());

}  // namespace
}  // namespace test
