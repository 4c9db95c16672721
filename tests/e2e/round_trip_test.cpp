// From media files to a disc through the command, and back through programs that we did not write.

#include <algorithm>
#include <filesystem>

#include <dvdread/dvd_udf.h>
#include <gmock/gmock.h>

#include "core/util/string_printf.h"
#include "e2e/command.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/media.h"
#include "support/vob_checker.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

// At 25 frames a second this lasts 2.4 s, and at 30000/1001 it lasts 2.002 s. The same number is
// expected back when the frames on the disc are counted.
constexpr int kFrames = 60;

// One kind of input and what the disc must report of it. `audio_formats` has one entry for each
// track, the multiplexed one first and then `audio_files` in order, because the checks pair tracks
// with formats by index.
struct Source {
    std::string name;
    bool pal;
    int width;
    int height;
    // Written with a slash because it serves both as ffmpeg's `-aspect` and as the text sought in
    // lsdvd's listing.
    std::string aspect;
    // Names ffmpeg's encoder and also its raw output format for elementary video.
    std::string codec;
    /// The first track, which makes the video a program stream; empty for elementary video.
    std::string multiplexed_audio;
    std::vector<std::string> audio_files;
    std::vector<std::string> audio_formats;  ///< As lsdvd names them.
};

// GoogleTest finds this by argument-dependent lookup, and `PrintToStringParamName` makes the
// test's name from it. Names must therefore be unique and hold only letters, digits and
// underscores.
void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

const Source kSources[] = {
    {"PalProgramStream", true, 720, 576, "4/3", "mpeg2video", "ac3", {}, {"ac3"}},
    {"NtscWideProgramStream", false, 720, 480, "16/9", "mpeg2video", "ac3", {"more.ac3"}, {"ac3", "ac3"}},
    {"PalHalfWidthProgramStream", true, 352, 576, "4/3", "mpeg2video", "mp2", {}, {"mpeg1"}},
    {"NtscMpeg1ProgramStream", false, 352, 240, "4/3", "mpeg1video", "mp2", {}, {"mpeg1"}},
    {"PalMpeg1WithMpegAudio", true, 352, 288, "4/3", "mpeg1video", "", {"sound.mp2"}, {"mpeg1"}},
    {"NtscHalfWidthWithWav", false, 352, 480, "4/3", "mpeg2video", "", {"sound.wav"}, {"lpcm"}},
    {"PalWideWithThreeTracks",
     true,
     720,
     576,
     "16/9",
     "mpeg2video",
     "",
     {"one.ac3", "two.mp2", "three.wav"},
     {"ac3", "mpeg1", "lpcm"}},
    {"NtscSilent", false, 720, 480, "4/3", "mpeg2video", "", {}, {}},
};

/// Noise, so that no two frames and no two tracks are alike.
std::string NoiseInput(std::size_t track, double seconds) {
    // The seed starts at 1 for track 0. The rate is fixed at 48000 Hz, which the listing is later
    // searched for.
    return StringPrintf("-f lavfi -i anoisesrc=r=48000:seed=%zu:d=%g -ac 2", track + 1, seconds);
}

class RoundTrip : public CommandTest, public testing::WithParamInterface<Source> {
protected:
    double Seconds() const { return kFrames * (source_.pal ? 1 / 25.0 : 1001 / 30000.0); }

    std::string MakeVideo() {
        const bool multiplexed = !source_.multiplexed_audio.empty();
        const std::string picture =
            StringPrintf("-f lavfi -i testsrc=s=%dx%d:r=%s:d=%g ", source_.width, source_.height,
                         source_.pal ? "25" : "30000/1001", Seconds());
        // The huge scene-change threshold keeps the encoder from adding I-frames of its own, so
        // groups stay at 12 frames.
        const std::string coding =
            " -pix_fmt yuv420p -g 12 -bf 2 -sc_threshold 1000000000 -b:v 1000k -maxrate 1800k -bufsize "
            "327680 -c:v " +
            source_.codec + " -aspect " + source_.aspect;
        if (!multiplexed) return CopyOfMedia(folder_, "movie.mpv", picture + coding + " -f " + source_.codec);
        // The sound inside the stream is always track 0, so files added later get other seeds.
        return CopyOfMedia(folder_, "movie.mpg",
                           picture + NoiseInput(0, Seconds()) + coding + " -b:a 192k -c:a " +
                               source_.multiplexed_audio +
                               (source_.codec == "mpeg1video" ? " -f mpeg" : " -f dvd"));
    }

    /// Answers the file of each audio track.
    std::vector<std::string> AddTitle(const std::string& video) {
        // The order here is the order of tracks on the disc. For "NtscWideProgramStream" it is
        // movie.mpg, whose own sound is track 0, then more.ac3 as track 1. A silent source gives
        // an empty list.
        std::vector<std::string> tracks;
        if (!source_.multiplexed_audio.empty()) tracks.push_back(video);
        std::string arguments = "add film.zr --chapters 1 " + Quoted(video);
        for (const std::string& name : source_.audio_files) {
            // `tracks.size()` is read before the new entry goes in, so it is this track's own
            // index. `NoiseInput` names no codec, which leaves the coding to the file's extension.
            tracks.push_back(CopyOfMedia(folder_, name, NoiseInput(tracks.size(), Seconds())));
            arguments += " " + name;
        }
        Succeed(arguments);
        return tracks;
    }

    // `AddTitle` puts a chapter mark at 1 s, which with the start makes two chapters of one cell
    // each. DVD time counts 30 NTSC frames to the second, so 60 frames are listed as 02.000
    // although they last 2.002 s.
    void ExpectListed(const std::string& disc) {
        const std::string listing = Shell("lsdvd -x " + disc);
        EXPECT_THAT(listing, HasSubstr(StringPrintf(
                                 "Title: 01, Length: 00:00:%s Chapters: 02, Cells: 02, Audio streams: %02zu",
                                 source_.pal ? "02.400" : "02.000", source_.audio_formats.size())));
        // lsdvd gives every picture the height of its television system.
        EXPECT_THAT(listing, HasSubstr(StringPrintf("Format: %s, Aspect ratio: %s, Width: %d,",
                                                    source_.pal ? "PAL" : "NTSC", source_.aspect.c_str(),
                                                    source_.width)));
        for (std::size_t track = 0; track < source_.audio_formats.size(); ++track) {
            // `[^\n]*` keeps the match on one line, so a track cannot pass with the frequency or
            // channels of another. lsdvd counts tracks from 1 and may pad the format with spaces.
            EXPECT_THAT(listing, testing::ContainsRegex(StringPrintf(
                                     "Audio: %zu, [^\n]*Format: %s *, Frequency: 48000[^\n]*Channels: 2",
                                     track + 1, source_.audio_formats[track].c_str())));
        }
    }

    // Reads the title set's video attributes straight from the IFO. The top two bits of the first
    // byte give the coding, 1 for MPEG-2 and 0 for MPEG-1. Bits 3 and 2 of the second give the
    // picture size: 720x576 is 0, 352x576 is 2 and 352x288 is 3.
    void ExpectVideoAttributes(const std::string& ifo) const {
        constexpr std::size_t kTitleVideoAttributes = 0x200;
        const Bytes bytes = ReadFile(ifo);
        EXPECT_EQ(bytes.at(kTitleVideoAttributes) >> 6, source_.codec == "mpeg2video" ? 1 : 0);
        EXPECT_EQ(bytes.at(kTitleVideoAttributes + 1) >> 2 & 3, source_.width == 720    ? 0
                                                                : source_.height >= 480 ? 2
                                                                                        : 3);
    }

    /// Only a last frame that outlasts the video may be missing.
    void ExpectAudio(const std::string& vob, std::size_t track, const std::string& file) {
        const std::string& format = source_.audio_formats[track];
        // The stream number follows the position among all tracks, not among those of one format:
        // in "PalWideWithThreeTracks" the MPEG track is its base plus 1 and the LPCM track its
        // base plus 2. ffmpeg identifies MPEG audio by its whole start code, hence the added
        // 0x100.
        const std::size_t id = track + (format == "ac3"    ? vob::kAC3
                                        : format == "lpcm" ? vob::kLPCM
                                                           : 0x100 + vob::kMPEGAudio);
        // LPCM is compared as decoded samples, since a WAV file and a disc store them in different
        // byte orders. The other formats are compared as coded bytes, which proves that they were
        // not encoded again.
        const std::string form = format == "lpcm" ? " -f s16le" : " -c copy -f data";
        const Bytes original = FfmpegOutput(file, "-map 0:a" + form);
        const Bytes on_disc = FfmpegOutput(vob, "-map 0:i:" + std::to_string(id) + form);
        // True when the disc's sound is a prefix of the original. An empty result would pass too,
        // so the size check below is needed as well.
        EXPECT_TRUE(std::ranges::mismatch(on_disc, original).in1 == on_disc.end()) << file;
        // 0.032 s is one AC-3 frame, 1536 samples at 48000 Hz. Over 2.4 s the disc must keep at
        // least about 98.7% of the bytes.
        EXPECT_GE(on_disc.size(), original.size() * (1 - 0.032 / Seconds())) << file;
    }

    const Source& source_ = GetParam();
};

TEST_P(RoundTrip, TheDiscHoldsTheSourceStreams) {
    const std::string video = MakeVideo();
    const std::vector<std::string> audio = AddTitle(video);
    Succeed("build film.zr -o film.iso");
    Succeed("build film.zr -o disc");
    // A failed assertion inside a helper does not end the test, so this stops it before the checks
    // read discs that were not built.
    ASSERT_FALSE(HasFailure());

    ExpectListed("film.iso");
    ExpectListed("disc");
    ExpectVideoAttributes(folder_ / "disc/VIDEO_TS/VTS_01_0.IFO");
    EXPECT_THAT(Shell("udfinfo film.iso"), HasSubstr("integrity=closed"));
    // Unpacking through the UDF file system and comparing with the folder shows that both builds
    // hold the same files.
    Shell("7z t film.iso && 7z x -tudf -oimage film.iso && diff -r image/VIDEO_TS disc/VIDEO_TS");
    vob::ExpectSoundFolder(folder_ / "disc/VIDEO_TS");

    const std::string vob = folder_ / "disc/VIDEO_TS/VTS_01_1.VOB";
    EXPECT_TRUE(FfmpegOutput(vob, "-map 0:v -c copy -f data") ==
                FfmpegOutput(video, "-map 0:v -c copy -f data"));
    for (std::size_t track = 0; track < audio.size(); ++track) ExpectAudio(vob, track, audio[track]);
    // The `?` makes the sound optional, for the silent source. Warnings are sent to the captured
    // output, so a single one fails the test.
    EXPECT_EQ(Shell("ffmpeg -v warning -threads 1 -i " + Quoted(vob) + " -map 0:v -map 0:a? -f null - 2>&1"),
              "");
    EXPECT_EQ(std::stoi(Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                              "stream=nb_read_frames -of csv=p=0 " +
                              Quoted(vob))),
              kFrames);
}

INSTANTIATE_TEST_SUITE_P(, RoundTrip, testing::ValuesIn(kSources), testing::PrintToStringParamName());

using AudioOffset = CommandTest;

TEST_F(AudioOffset, IsKeptWhenItIsMoreThanHalfAFrame) {
    constexpr double kFrame = 0.032;
    const auto audio_delay = [&](const std::string& file) {
        const std::string probe = "ffprobe -v error -show_entries stream=start_time -of csv=p=0 " + file;
        return std::stod(Shell(probe + " -select_streams a")) -
               std::stod(Shell(probe + " -select_streams v"));
    };
    MakeClip(folder_, "a.mpg");
    // If sound and picture start together in the clip, -0.02 becomes 0.012 after one dropped
    // frame, and -0.3 becomes 0.02 after ten.
    for (const double offset : {0.3, -0.02, -0.3}) {
        // Clears the project and disc of the round before, so that each offset is measured on a
        // first title.
        Shell(
            StringPrintf("rm -rf shifted* disc && ffmpeg -i a.mpg -itsoffset %g -i a.mpg -map 0:v -map 1:a "
                         "-c copy -f dvd shifted.mpg",
                         offset));
        Succeed("add shifted.zr shifted.mpg");
        Succeed("build shifted.zr -o disc");

        // The frames that start before the video are left out.
        double delay = audio_delay("shifted.mpg");
        while (delay < 0) delay += kFrame;
        EXPECT_NEAR(audio_delay("disc/VIDEO_TS/VTS_01_1.VOB"), delay, 0.001) << offset;
    }
}

/// Two titles share a title set, and the third, which is wide, has its own.
class ThreeTitles : public CommandTest {
protected:
    // Marks at 1.3 and 2.5 s give the first title three chapters, the second title has one, and
    // the mark at 1.3 s gives the third two. The tests' cell names follow from this.
    void SetUp() override {
        MakeClip(folder_, "a.mpg", {.seconds = 4});
        MakeClip(folder_, "b.mpg");
        MakeClip(folder_, "c.mpg", {.aspect = "16:9"});
        Succeed("add film.zr a.mpg --chapters 1.3,2.5");
        Succeed("add film.zr b.mpg");
        Succeed("add film.zr c.mpg --chapters 1.3");
        Succeed("build film.zr -o film.iso");
    }

    const std::string image_ = folder_ / "film.iso";
};

TEST_F(ThreeTitles, PlayByThemselvesAndStop) {
    Succeed("build film.zr -o disc");
    vob::ExpectSoundFolder(folder_ / "disc/VIDEO_TS");
    for (const std::string& disc : {image_, folder_ / "disc"}) {
        std::vector<std::string> cells = DVDPlayer(disc).Play(20);
        // Only the titles' cells and the final stop are compared, however often a menu is
        // reported.
        std::erase(cells, "menu");
        EXPECT_THAT(cells, ElementsAre("1.1", "1.2", "1.3", "2.1", "3.1", "3.2", "stop")) << disc;
    }
    EXPECT_EQ(Shell("lsdvd -c film.iso | grep Length"), Shell("lsdvd -c disc | grep Length"));
}

TEST_F(ThreeTitles, ObeyTheRemoteControl) {
    DVDPlayer player(image_);
    ASSERT_EQ(player.NextCell(), "1.1");
    player.PressNext();
    EXPECT_EQ(player.NextCell(), "1.2");
    player.PressPrevious();
    EXPECT_EQ(player.NextCell(), "1.1");
    // 3.2 s lies within the 4 s of the first title, past its last chapter mark.
    EXPECT_NEAR(player.Seek(3.2), 3.2, 0.6);
    player.GoTo(3, 2);
    EXPECT_EQ(player.NextCell(), "3.2");
}

TEST_F(ThreeTitles, TheTablesAgreeWithTheFileSystem) {
    const std::unique_ptr<dvd_reader_t, decltype(&DVDClose)> disc(DVDOpen(image_.c_str()), DVDClose);
    // Answers the file's first sector on the disc, or 0 when it is not found. The size is required
    // by the call but not used.
    const auto extent_of = [&](const std::string& name) {
        std::uint32_t size = 0;
        return UDFFindFile(disc.get(), ("/VIDEO_TS/" + name).c_str(), &size);
    };

    DVDReader reader(image_);
    const tt_srpt_t& titles = *reader.Open(0).tt_srpt;
    // Must end the test on failure, because the span below takes three entries from the table.
    ASSERT_EQ(titles.nr_of_srpts, 3);
    for (const title_info_t& title : std::span(titles.title, 3)) {
        const std::uint32_t start = extent_of(StringPrintf("VTS_%02d_0.IFO", title.title_set_nr));
        // The table counts sectors from the start of VIDEO_TS.IFO, not from the start of the disc.
        EXPECT_EQ(std::uint32_t{title.title_set_sector}, start - extent_of("VIDEO_TS.IFO"));
        const vtsi_mat_t& table = *reader.Open(title.title_set_nr).vtsi_mat;
        EXPECT_EQ(std::uint32_t{table.vtstt_vobs},
                  extent_of(StringPrintf("VTS_%02d_1.VOB", title.title_set_nr)) - start);
        // Both fields are last sectors counted from the set's start, and the BUP ends the set with
        // the IFO's length. With an IFO of 10 sectors in a set of 1000, the BUP starts at 999 - 9
        // = 990.
        EXPECT_EQ(table.vts_last_sector - table.vtsi_last_sector,
                  extent_of(StringPrintf("VTS_%02d_0.BUP", title.title_set_nr)) - start);
    }
    // Asked last, so that it covers the tables opened in the loop.
    EXPECT_EQ(reader.Complaints(), "");
    Shell(
        "7z x -tudf -oimage film.iso && for file in image/VIDEO_TS/*.IFO; do cmp $file ${file%IFO}BUP || "
        "exit; done");
}

}  // namespace
