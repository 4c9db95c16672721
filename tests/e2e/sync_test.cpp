// Sound and picture of films as cameras, phones and downloads make them stay together on the disc: each
// source flashes and clicks at every whole second, and numbers its pictures.

#include <algorithm>
#include <map>
#include <ranges>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/marked_media.h"
#include "support/media.h"

namespace {

using namespace test;

struct Source {
    std::string name;
    std::string pictures;  ///< Marked by `MarkedPictures`.
    int sound_rate = 48000;
    double seconds = 6;
    std::string options;
    /// A title of another system before it sets the project's.
    std::string after{};
};

void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

const std::string kXvid = "-c:v mpeg4 -vtag XVID -q:v 4 -c:a libmp3lame -b:a 128k";
const std::string kH264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac";

const Source kSources[] = {
    // ffmpeg's AVI files have their second picture at 0.08 s, and MP3 that starts 25 ms late.
    {"xvid.avi", "testsrc2=s=640x352:r=25:d=6", 44100, 6, kXvid},
    {"ntsc.avi", "testsrc2=s=720x480:r=30000/1001:d=6", 44100, 6, kXvid},
    // 6 s at 24 pictures a second, then 6 s at 30.
    {"vfr.mp4", "testsrc2=s=640x360:r=120:d=12,select='if(lt(t\\,6)\\,not(mod(n\\,5))\\,not(mod(n\\,4)))'",
     48000, 12, "-vsync vfr -enc_time_base 1:120 -video_track_timescale 120 " + kH264},
    {"pal.mp4", "testsrc2=s=640x360:r=25:d=6", 48000, 6, kH264, "ntsc.avi"},
    // Old phones and voice recorders: AAC at a low rate, whose first packet, the encoder's delay, lies before
    // 0 and must be decoded for the click at 0 to sound.
    {"voice.mp4", "testsrc2=s=320x240:r=25:d=4", 8000, 4, kH264 + " -ac 1"},
    {"voice.mov", "testsrc2=s=320x240:r=30000/1001:d=4", 16000, 4, kH264 + " -ac 1"},
};

std::string Made(const TempDir& folder, const Source& source) {
    return CopyOfMedia(folder, source.name,
                       "-f lavfi -i \"" + MarkedPictures(source.pictures) + "\" -f lavfi -i \"" +
                           MarkedSound(source.sound_rate, source.seconds) + "\" " + source.options);
}

class SyncTest : public CommandTest, public testing::WithParamInterface<Source> {};

TEST_P(SyncTest, EveryFlashKeepsItsClickAndEveryPictureItsPlace) {
    const Source& source = GetParam();
    std::string title_set = "VTS_01_1.VOB";
    if (!source.after.empty()) {
        const auto earlier = std::ranges::find(kSources, source.after, &Source::name);
        Succeed("add film.zr " + Quoted(Made(folder_, *earlier)));
        title_set = "VTS_02_1.VOB";
    }
    const Marks made = ReadMarks(Made(folder_, source));
    Succeed("add film.zr " + source.name);
    Succeed("build film.zr -o disc");
    const Marks disc = ReadMarks(folder_ / ("disc/VIDEO_TS/" + title_set));

    // As ffmpeg plays them, the sources are off by up to 25 ms themselves.
    ASSERT_EQ(made.flashes.size(), static_cast<std::size_t>(source.seconds));
    ASSERT_EQ(made.clicks.size(), made.flashes.size());
    ASSERT_EQ(disc.flashes.size(), made.flashes.size());
    ASSERT_EQ(disc.clicks.size(), made.clicks.size());
    for (std::size_t second = 0; second < made.flashes.size(); ++second) {
        const double own = made.clicks[second] - made.flashes[second];
        EXPECT_NEAR(disc.clicks[second] - disc.flashes[second], own, 0.020) << "at " << second << " s";
    }

    // Every picture is shown, in order, and none longer than the rate change needs.
    std::map<int, int> shown;
    for (const int picture : disc.pictures) ++shown[picture];
    EXPECT_TRUE(std::ranges::is_sorted(disc.pictures));
    EXPECT_EQ(shown.size(), made.pictures.size());
    EXPECT_LE(std::ranges::max(shown | std::views::values), 2);
}

std::string ParamName(const std::string& file) {
    std::string name = file;
    std::ranges::replace(name, '.', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(, SyncTest, testing::ValuesIn(kSources),
                         [](const auto& info) { return ParamName(info.param.name); });

// A phone drops pictures where the light is low, and those that are left keep the times of the camera's
// rate: some fall out of each 7 and each 13, or one in each 25 or each 5.
struct UnevenSource {
    std::string name;
    std::string camera;   ///< A lavfi source.
    std::string dropped;  ///< Of a picture numbered n.
    std::string options;
    double frame_rate = 0;  ///< Of the disc's film: its frames, or its film's pictures under pulldown.
};

void PrintTo(const UnevenSource& source, std::ostream* out) { *out << source.name; }

const std::string kPhoneDrops = "eq(mod(n\\,7)\\,3)+eq(mod(n\\,13)\\,8)";
const std::string kHevc =
    "-c:v libx265 -x265-params log-level=error -pix_fmt yuv420p10le -tag:v hvc1 -c:a aac";

const UnevenSource kUnevenSources[] = {
    {"phone30.mp4", "testsrc2=s=640x360:r=30:d=6", kPhoneDrops, kH264, 30000 / 1001.0},
    {"phone30.mkv", "testsrc2=s=640x360:r=30:d=6", kPhoneDrops, kH264, 30000 / 1001.0},
    {"phone30.mov", "testsrc2=s=640x360:r=30:d=6", kPhoneDrops, kHevc, 30000 / 1001.0},
    // About 24 a second: a film's rate.
    {"phone25.mp4", "testsrc2=s=640x360:r=25:d=6", "eq(mod(n\\,25)\\,12)", kH264, 25},
    {"phone24.mkv", "testsrc2=s=640x360:r=24:d=6", "eq(mod(n\\,5)\\,2)", kH264, 24000 / 1001.0},
    // A header that states the average as the rate of each picture, a camera's rate itself.
    {"phone30as24.mkv", "testsrc2=s=640x360:r=30:d=6", "eq(mod(n\\,5)\\,2)",
     "-r:v 24 -enc_time_base:v 1:30 " + kH264, 30000 / 1001.0},
    {"phone25as24.mkv", "testsrc2=s=640x360:r=25:d=6", "eq(mod(n\\,25)\\,12)",
     "-r:v 24 -enc_time_base:v 1:25 " + kH264, 25},
};

class UnevenFilm : public CommandTest, public testing::WithParamInterface<UnevenSource> {};

TEST_P(UnevenFilm, ShowsEveryPictureAtItsTime) {
    const UnevenSource& source = GetParam();
    const std::string made =
        CopyOfMedia(folder_, source.name,
                    "-f lavfi -i \"" + MarkedPictures(source.camera) + ",select='not(" + source.dropped +
                        ")'\" -f lavfi -i \"" + MarkedSound(48000, 6) + "\" -fps_mode vfr " + source.options);
    const Marks own = ReadMarks(made);
    Succeed("add film.zr " + source.name);
    Succeed("build film.zr -o disc");
    const Marks disc = ReadMarks(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB");

    EXPECT_TRUE(std::ranges::is_sorted(disc.pictures));
    std::map<int, double> shown;
    for (std::size_t at = 0; at < disc.pictures.size(); ++at)
        shown.try_emplace(disc.pictures[at], disc.times[at]);
    // Both start at 0, where the sound starts; a picture after it is shown from the frame nearest its time.
    ASSERT_FALSE(disc.times.empty());
    const double disc_start = disc.times.front();
    for (std::size_t at = 0; at < own.pictures.size(); ++at) {
        const auto found = shown.find(own.pictures[at]);
        if (found == shown.end()) {
            ADD_FAILURE() << "picture " << own.pictures[at] << " is not shown";
            continue;
        }
        EXPECT_NEAR(found->second - disc_start, own.times[at], 1 / source.frame_rate)
            << "picture " << own.pictures[at];
    }
}

INSTANTIATE_TEST_SUITE_P(, UnevenFilm, testing::ValuesIn(kUnevenSources),
                         [](const auto& info) { return ParamName(info.param.name); });

}  // namespace
