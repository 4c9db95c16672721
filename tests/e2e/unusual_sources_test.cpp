// Sources that a DVD cannot carry as they are: each is refused with its reason, or encoded again or taken as
// it is, and built with an I picture at the start of every VOBU.

#include <gmock/gmock.h>

#include "core/media/start_code.h"
#include "e2e/command.h"
#include "support/authored_project.h"
#include "support/bytes.h"
#include "support/dvd_readers.h"
#include "support/media.h"
#include "support/vcd/cd_image.h"

namespace test {
namespace {

/// One second of PAL video, an I picture and then P and B pictures in closed groups of 12.
std::string VideoArguments(const std::string& size, const std::string& aspect, const std::string& more = "") {
    return "-f lavfi -i testsrc=s=" + size +
           ":r=25:d=1 -c:v mpeg2video -b:v 4M -maxrate 8M -bufsize 1835008 "
           "-g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 -aspect " +
           aspect + " " + more + " -f mpeg2video";
}

std::vector<std::size_t> PictureStarts(const Bytes& video) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + start_code::kSize <= video.size(); ++at) {
        if (start_code::Begins(std::span(video).subspan(at), start_code::kPicture)) starts.push_back(at);
    }
    return starts;
}

/// Without the first `count` pictures in coded order, but with the headers in front of them.
Bytes WithoutFirstPictures(const Bytes& video, std::size_t count) {
    const std::vector<std::size_t> starts = PictureStarts(video);
    Bytes cut(video.begin(), video.begin() + starts.at(0));
    cut.insert(cut.end(), video.begin() + starts.at(count), video.end());
    return cut;
}

struct Source {
    const char* name;
    std::string arguments;                     ///< Of `deduva add film.zr`.
    std::function<void(const TempDir&)> make;  ///< Puts the files into the folder.
    std::string refusal;                       ///< Empty for a source that is built.
    bool encoded = false;                      ///< Encoded again, which starts each stream afresh.
    const char* length = nullptr;              ///< The start of the title's length that lsdvd shows.
};

void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

void MakeClip(const TempDir& folder) { test::MakeClip(folder, "a.mpg"); }

void MakeJoined(const TempDir& folder, const std::string& second_size, const std::string& second_aspect) {
    WriteFile(folder / "v.m2v",
              Join({ReadFile(CachedMedia("first.m2v", VideoArguments("720x576", "4:3"))),
                    ReadFile(CachedMedia("second.m2v", VideoArguments(second_size, second_aspect)))}));
}

void MakeStrayPacket(const TempDir& folder, const std::string& arguments, double share) {
    WriteFile(folder / "stray.mpg",
              WithStrayVideoPacket(ReadFile(CachedMedia("whole.mpg", arguments)), share));
}

/// The clip of `name` with the bytes at `offset` from the first `tag` replaced by `value`.
void MakePatched(const TempDir& folder, const std::string& name, const std::string& arguments,
                 const Bytes& tag, std::size_t offset, const Bytes& value) {
    Bytes clip = ReadFile(CachedMedia(name, arguments));
    const auto found = std::search(clip.begin(), clip.end(), tag.begin(), tag.end());
    ASSERT_NE(found, clip.end());
    std::ranges::copy(value, found + static_cast<std::ptrdiff_t>(offset));
    WriteFile(folder / ("bad_" + name), clip);
}

constexpr char kSmallFilm[] =
    "-f lavfi -i testsrc=size=320x240:rate=25:d=2 -f lavfi -i sine=sample_rate=48000:d=2 -c:v libx264 "
    "-pix_fmt yuv420p -c:a aac ";

/// Two seconds of a VOB whose pictures' time stamps jump an hour after the first second, as where cells of
/// two recordings follow each other.
constexpr char kJumpingClock[] =
    "-f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=2 -f lavfi -i "
    "sine=sample_rate=48000:duration=2 "
    "-vf 'setpts=PTS+gte(T\\,1)*3600/TB' -fps_mode passthrough -target ntsc-dvd -aspect 4:3 -ac 2 -f dvd";

void MakeCut(const TempDir& folder, std::size_t pictures) {
    WriteFile(
        folder / "v.m2v",
        WithoutFirstPictures(ReadFile(CachedMedia("v.m2v", VideoArguments("720x576", "4:3"))), pictures));
}

const Source kSources[] = {
    {"Chroma422", "v.m2v",
     [](const TempDir& folder) {
         CopyOfMedia(folder, "v.m2v", VideoArguments("720x576", "4:3", "-pix_fmt yuv422p"));
     },
     "DVD video must have 4:2:0 chroma. This video has 4:2:2 chroma at 0:00:00.00."},
    {"AspectRatioChange", "v.m2v", [](const TempDir& folder) { MakeJoined(folder, "720x576", "16:9"); },
     "must not change within a title. This video has 720x576 16:9 pictures after 720x576 4:3 ones at "
     "0:00:01.00."},
    {"SizeChange", "v.m2v", [](const TempDir& folder) { MakeJoined(folder, "352x576", "4:3"); },
     "This video has 352x576 4:3 pictures after 720x576 4:3 ones at 0:00:01.00."},
    {"OpensWithAPPicture", "v.m2v", [](const TempDir& folder) { MakeCut(folder, 1); },
     "must start with an I picture. This video has a group of pictures that starts with a P picture at "
     "0:00:00.00."},
    {"OpensWithABPicture", "v.m2v", [](const TempDir& folder) { MakeCut(folder, 2); },
     "a group of pictures that starts with a B picture"},
    // These are encoded again as they are added.
    {"FilmWithoutPulldown", "film.mpg",
     [](const TempDir& folder) {
         CopyOfMedia(folder, "film.mpg",
                     "-f lavfi -i testsrc=s=720x480:r=24000/1001:d=1 -f lavfi -i sine=d=1 -aspect 4:3 "
                     "-target film-dvd");
     },
     "", true},
    {"AC3At44kHz", "a.mpg b.ac3",
     [](const TempDir& folder) {
         MakeClip(folder);
         CopyOfMedia(folder, "b.ac3", "-f lavfi -i sine=r=44100:d=1 -c:a ac3");
     },
     "", true},
    {"WavOf8Bits", "a.mpg b.wav",
     [](const TempDir& folder) {
         MakeClip(folder);
         CopyOfMedia(folder, "b.wav", "-f lavfi -i sine=r=48000:d=1 -c:a pcm_u8");
     },
     "", true},

    // Pictures that come before the first sequence header cannot be decoded, and the title starts after them.
    {"PicturesBeforeTheFirstSequence", "v.m2v",
     [](const TempDir& folder) {
         const Bytes video = ReadFile(CachedMedia("v.m2v", VideoArguments("720x576", "4:3")));
         const std::size_t second = PictureStarts(video).at(1);
         WriteFile(folder / "v.m2v", Slice(video, second, video.size() - second));
     },
     ""},
    // A packet of another video stream, which import takes for sound or for a video of one picture: the
    // title is the whole of the first video stream.
    {"StrayPacketAmidDVDVideo", "stray.mpg",
     [](const TempDir& folder) {
         MakeStrayPacket(
             folder, "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=3 -f lavfi -i sine=d=3 -target ntsc-dvd",
             0.5);
     },
     "", true, "00:00:03"},
    // Headers that claim a length which their streams do not have: the movie header's time scale 1 and
    // duration 2^32-1, and a Matroska segment of a thousand hours.
    {"MovieHeaderOfAgesOfTime", "bad_film.mp4",
     [](const TempDir& folder) {
         MakePatched(folder, "film.mp4", kSmallFilm, {'m', 'v', 'h', 'd'}, 16,
                     {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF});
     },
     "", true, "00:00:02"},
    {"MatroskaOfAThousandHours", "bad_film.mkv",
     [](const TempDir& folder) {
         // 3.6e9 ms as a big-endian double, after the element's id and size.
         MakePatched(folder, "film.mkv", kSmallFilm, {0x44, 0x89, 0x88}, 3,
                     {0x41, 0xEA, 0xD2, 0x74, 0x80, 0x00, 0x00, 0x00});
     },
     "", true, "00:00:02"},
    {"ClockThatJumpsAnHour", "jump.vob",
     [](const TempDir& folder) { CopyOfMedia(folder, "jump.vob", kJumpingClock); }, "", false, "00:00:02"},
    // Two recordings joined, the first made an hour after the second.
    {"ClockThatJumpsBackAnHour", "joined.vob",
     [](const TempDir& folder) {
         const auto recording = [](const std::string& name, const std::string& more) {
             return ReadFile(CachedMedia(name,
                                         "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=1 -f lavfi -i "
                                         "sine=r=48000:d=1 -target ntsc-dvd -aspect 4:3 -ac 2 " +
                                             more + " -f dvd"));
         };
         WriteFile(folder / "joined.vob",
                   Join({recording("later.vob", "-output_ts_offset 3600"), recording("earlier.vob", "")}));
     },
     "", false, "00:00:02"},
    // Pictures so small that the last packets carry several, of which only the first has a time: the
    // length that the container tells ends at the last time, four pictures short.
    {"LastPicturesWithoutTimesInAFrameToEncode", "still.mpg",
     [](const TempDir& folder) {
         CopyOfMedia(
             folder, "still.mpg",
             "-f lavfi -i color=c=gray:s=320x240:r=30000/1001:d=1 -c:v mpeg1video -b:v 1M -aspect 4:3 "
             "-f mpeg");
     },
     "", true, "00:00:01"},
    {"ClockThatJumpsAnHourInAFrameToEncode", "jump.vob",
     [](const TempDir& folder) {
         CopyOfMedia(folder, "jump.vob", std::string(kJumpingClock) + " -s 640x480");
     },
     "", true, "00:00:02"},
    // Its audio starts half a second before the video.
    {"ProgramStreamCutInAGroup", "cut.mpg",
     [](const TempDir& folder) {
         const Bytes whole = ReadFile(MakeClip(folder, "whole.mpg"));
         constexpr std::size_t kPacks = 40;
         WriteFile(folder / "cut.mpg", Slice(whole, kPacks * 2048, whole.size() - kPacks * 2048));
     },
     ""},
};

class UnusualSources : public CommandTest, public testing::WithParamInterface<Source> {
protected:
    /// Every VOBU that libdvdread finds starts with a key frame that ffprobe finds.
    void ExpectAnIPictureAtEveryVOBU() {
        DVDReader reader(folder_ / "disc");
        const vobu_admap_t& map = *reader.Open(1).vts_vobu_admap;
        const std::vector<std::uint32_t> vobus(
            map.vobu_start_sectors, map.vobu_start_sectors + (map.last_byte + 1 - VOBU_ADMAP_SIZE) / 4);
        const std::string vob = Quoted(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB");
        std::istringstream packets(
            OutputOf("ffprobe -v error -select_streams v -show_packets -show_entries "
                     "packet=pos,flags -of csv=p=0 " +
                     vob));
        std::vector<std::pair<std::uint64_t, bool>> keys;
        for (std::string line; std::getline(packets, line);) {
            // A packet that ffprobe made up has no place in the file.
            if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front()))) continue;
            const std::size_t comma = line.find(',');
            keys.emplace_back(std::stoull(line.substr(0, comma)), line.find('K', comma) != std::string::npos);
        }
        ASSERT_FALSE(vobus.empty());
        for (const std::uint32_t sector : vobus) {
            const auto first =
                std::ranges::find_if(keys, [&](const auto& key) { return key.first >= sector * 2048ull; });
            ASSERT_NE(first, keys.end()) << sector;
            EXPECT_TRUE(first->second) << "the VOBU at sector " << sector;
        }
        EXPECT_EQ(OutputOf("ffmpeg -v warning -i " + vob + " -f null - 2>&1"), "");
    }

    /// The audio keeps its place against the pictures: it may start later by whole frames, but no sample
    /// moves against the first picture that can be decoded.
    void ExpectAudioInStep(const std::string& source) {
        const auto lead = [](const std::string& path) {
            const auto seconds = [&](const std::string& what) {
                return std::stod(OutputOf("ffprobe -v error " + what + " -of csv=p=0 " + Quoted(path) +
                                          " 2>/dev/null | head -1 | cut -d, -f1"));
            };
            return seconds("-select_streams a -show_entries stream=start_time") -
                   seconds("-select_streams v -show_frames -show_entries frame=pts_time");
        };
        constexpr double kAC3Frame = 0.032;
        const double moved = lead(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB") - lead(folder_ / source);
        EXPECT_NEAR(std::remainder(moved, kAC3Frame), 0, 0.002) << moved;
    }
};

TEST_P(UnusualSources, AreRefusedWithTheirReasonOrBuiltWithAnIPictureAtEveryVOBU) {
    const Source& source = GetParam();
    source.make(folder_);
    if (!source.refusal.empty()) return ExpectFailure("add film.zr " + source.arguments, source.refusal);

    if (source.encoded) {
        // An encode reports its progress on the diagnostic output.
        const ShellResult added = RunDeduva(folder_, "add film.zr " + source.arguments);
        ASSERT_EQ(added.status, 0) << added.err;
    } else {
        Succeed("add film.zr " + source.arguments);
    }
    Succeed("build film.zr -o disc");
    if (source.length) {
        EXPECT_THAT(Shell("lsdvd disc"), testing::HasSubstr(std::string("Length: ") + source.length));
    }
    ExpectAnIPictureAtEveryVOBU();
    if (source.arguments.ends_with(".mpg") && !source.encoded) ExpectAudioInStep(source.arguments);
}

INSTANTIATE_TEST_SUITE_P(, UnusualSources, testing::ValuesIn(kSources), testing::PrintToStringParamName());

// A recording that changes its shape where a programme gives way to adverts, as 4:3 to 16:9 or a full width
// to half of it, is refused with the way to a film of one shape: the command that it gives makes one that a
// title takes, as long as the whole.
TEST_F(CommandTest, AProgramStreamThatChangesItsShapeIsRefusedWithTheWayToOneShape) {
    struct Case {
        const char* file;
        std::string second;  ///< Of ffmpeg, after the input, for the second part.
        const char* change;
        const char* one;  ///< What the command makes of it.
    };
    const Case cases[] = {
        {"aspect.mpg", "-aspect 16:9", "720x480 16:9 pictures after 720x480 4:3 ones", "aspect.dvd.mpg"},
        {"width.mpg", "-s 352x480 -aspect 4:3", "352x480 4:3 pictures after 720x480 4:3 ones",
         "width.dvd.mpg"},
    };
    const std::string part =
        "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i sine=r=48000 -t 1 "
        "-target ntsc-dvd ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(folder_ / c.file,
                  Join({ReadFile(CachedMedia("programme.mpg", part + "-aspect 4:3")),
                        ReadFile(CachedMedia(std::string("advert_") + c.file, part + c.second))}));
        const std::string command =
            std::string("ffmpeg -i ") + c.file + " -vf scale=720:480 -target ntsc-dvd -aspect 4:3 " + c.one;
        const ShellResult refused = RunDeduva(folder_, std::string("add film.zr ") + c.file);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err,
                  "deduva: " + (folder_ / c.file) +
                      ": MPEG-2 720x480 NTSC 4:3: The picture size and aspect ratio of DVD video "
                      "must not change within a title. This video has " +
                      c.change +
                      " at 0:00:01.00. Cut it there into titles of their own, or make it one shape "
                      "in its folder with: " +
                      command + "\n");
        Shell(command + " -v error");
        const ShellResult added = RunDeduva(folder_, "add " + std::string(c.file) + ".zr " + c.one);
        ASSERT_EQ(added.status, 0) << added.err;
        Succeed("build " + std::string(c.file) + ".zr -o " + c.file + ".disc");
        EXPECT_THAT(Shell(std::string("lsdvd ") + c.file + ".disc 2>/dev/null"),
                    testing::HasSubstr("Length: 00:00:02"));
    }
}

// A clip of a picture or two, with less sound than one AC-3 frame holds, as a phone's burst or a cut makes
// it.
TEST_F(CommandTest, AClipOfAPictureOrTwoKeepsItsShortSoundInWholeFrames) {
    struct Case {
        const char* file;
        std::string arguments;
        const char* pictures;
        double seconds;  ///< Of the pictures.
    };
    const Case cases[] = {
        {"two.mp4",
         "-f lavfi -i testsrc2=s=320x240:r=30000/1001 -f lavfi -i sine=r=48000 -frames:v 2 -t 0.0667 "
         "-c:v libx264 -pix_fmt yuv420p -c:a aac",
         "2", 2 * 1001 / 30000.0},
        {"one.mp4",
         "-f lavfi -i testsrc2=s=320x240:r=25:d=0.04 -f lavfi -i sine=r=44100:d=0.03 -c:v libx264 "
         "-pix_fmt yuv420p -c:a aac",
         "1", 0.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CopyOfMedia(folder_, c.file, c.arguments);
        const std::string project = std::string(c.file) + ".zr";
        const ShellResult added = RunDeduva(folder_, "add " + project + " " + c.file);
        ASSERT_EQ(added.status, 0) << added.err;
        EXPECT_THAT(added.out, testing::HasSubstr(std::string(c.file) + ": audio, AC-3"));
        Succeed("build " + project + " -o " + c.file + ".disc");
        const std::string vob = folder_ / (std::string(c.file) + ".disc/VIDEO_TS/VTS_01_1.VOB");
        // The count, and then what ffprobe says of the stream's side data.
        EXPECT_THAT(OutputOf("ffprobe -v error -count_frames -select_streams v -show_entries "
                             "stream=nb_read_frames -of csv=p=0 " +
                             Quoted(vob)),
                    testing::StartsWith(std::string(c.pictures) + ","));
        // In whole frames of AC-3, all of the sound that plays with the pictures, and no frame that starts
        // after they end.
        const auto seconds = [&](const std::string& path) {
            return double(FfmpegOutput(path, "-map 0:a -ac 1 -ar 48000 -f s16le").size()) / (2 * 48000);
        };
        const double sound = seconds(vob);
        constexpr double kAC3Frame = 0.032;
        EXPECT_GE(sound, std::min(seconds(folder_ / c.file), std::floor(c.seconds / kAC3Frame) * kAC3Frame));
        EXPECT_NEAR(std::remainder(sound, kAC3Frame), 0, 1e-6);
        EXPECT_LT(sound - kAC3Frame, c.seconds);
    }
}

// A clock that starts afresh in a film that is encoded again: the pictures and the sound after it follow
// on, and the title is as long as its pictures. Its first second is the test picture with a low tone, its
// second white with a tone three times as high.
TEST_F(CommandTest, AClockThatStartsAfreshIsFollowedOnInAFilmEncodedAgain) {
    const std::string two_seconds =
        "-f lavfi -i testsrc=s=720x480:r=30000/1001:d=2 -f lavfi -i "
        "aevalsrc='0.3*sin(2*PI*if(lt(t\\,1)\\,500\\,1500)*t)':s=48000:d=2 "
        "-vf 'drawbox=w=iw:h=ih:c=white:t=fill:enable=gte(t\\,1),setpts=PTS+gte(T\\,1)*3600/TB' "
        "-fps_mode passthrough -aspect 4:3 -ac 2 ";
    // A second of a recording, at a size that is encoded again, its clock moved on by `offset` seconds; as
    // a program stream of a DVD's streams, or in a transport stream of pictures coded as `in_ts` says.
    const auto recording = [](bool pal, const char* picture, int tone, int offset, const std::string& in_ts) {
        const std::string name = std::string(pal ? "pal_" : "ntsc_") + std::to_string(tone) + "_" +
                                 std::to_string(offset) + (in_ts.empty() ? ".vob" : ".ts");
        const std::string coded =
            in_ts.empty() ? std::string(pal ? "-target pal-dvd -s 640x576" : "-target ntsc-dvd -s 640x480")
                          : in_ts;
        return ReadFile(
            CachedMedia(name, std::string("-f lavfi -i ") + picture +
                                  (pal ? "s=720x576:r=25" : "s=720x480:r=30000/1001") +
                                  ":d=1 -f lavfi -i sine=f=" + std::to_string(tone) + ":r=48000:d=1 " +
                                  coded + " -aspect 4:3 -ac 2 -output_ts_offset " + std::to_string(offset) +
                                  (in_ts.empty() ? " -f dvd" : " -f mpegts")));
    };
    // Two recordings joined, the second's clock `offset` seconds on from the first's.
    const auto joined = [&](const char* file, bool pal, int offset, const std::string& in_ts = "") {
        WriteFile(folder_ / file, Join({recording(pal, "testsrc=", 500, std::max(-offset, 0), in_ts),
                                        recording(pal, "color=c=white:", 1500, std::max(offset, 0), in_ts)}));
    };
    struct Case {
        const char* file;
        std::function<void()> make;
        bool pal = false;
        const char* type = "dvd";
        /// What `add` says of sound that is kept as it is beside the pictures encoded again.
        const char* kept_sound = nullptr;
    };
    const Case cases[] = {
        // Only the pictures' clock jumps.
        {"jump.vob",
         [&] { CopyOfMedia(folder_, "jump.vob", two_seconds + "-target ntsc-dvd -s 640x480 -f dvd"); }},
        {"jump.ts",
         [&] {
             CopyOfMedia(folder_, "jump.ts",
                         two_seconds + "-s 640x480 -c:v mpeg2video -b:v 4M -c:a ac3 -f mpegts");
         }},
        // Two recordings joined, the second made an hour after the first, or an hour before it, or both
        // from the same start, so that the clock goes back by the first one's second.
        {"joined.vob", [&] { joined("joined.vob", false, 3600); }},
        {"later_first.vob", [&] { joined("later_first.vob", false, -3600); }},
        {"later_first_pal.vob", [&] { joined("later_first_pal.vob", true, -3600); }, true, "vcd"},
        {"same_start.vob", [&] { joined("same_start.vob", false, 0); }},
        {"same_start_pal.vob", [&] { joined("same_start_pal.vob", true, 0); }, true, "vcd"},
        // MPEG audio kept as it is runs on across the clock's jump too.
        {"same_start_mp2.ts",
         [&] { joined("same_start_mp2.ts", false, 0, "-s 640x480 -c:v mpeg2video -b:v 4M -c:a mp2"); }, false,
         "dvd", "same_start_mp2.ts: audio, MPEG 48000 Hz 2 channels, 0:00:02.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.make();
        const ShellResult added =
            RunDeduva(folder_, std::string("add --type ") + c.type + " film.zr " + c.file);
        ASSERT_EQ(added.status, 0) << added.err;
        if (c.kept_sound) {
            EXPECT_THAT(added.out, testing::HasSubstr(c.kept_sound));
        }
        std::string title;
        if (std::string_view(c.type) == "dvd") {
            Succeed("build film.zr -o disc");
            EXPECT_THAT(Shell("lsdvd disc"), testing::HasSubstr("Length: 00:00:02"));
            title = folder_ / "disc/VIDEO_TS/VTS_01_1.VOB";
        } else {
            Succeed("build film.zr -o disc.cue");
            title = folder_ / "track.mpg";
            WriteFile(title,
                      vcdcheck::CDImage(ReadFile(folder_ / "disc.bin")).FileData("MPEGAV/AVSEQ01.DAT"));
        }

        // One byte of luma for each picture.
        const Bytes pictures = FfmpegOutput(title, "-vf scale=1:1,format=gray -f rawvideo");
        const std::size_t second = c.pal ? 25 : 30;
        constexpr int kWhite = 200;
        ASSERT_EQ(pictures.size(), 2u * second);
        EXPECT_LT(pictures.front(), kWhite);
        EXPECT_LT(pictures.at(second - 3), kWhite);
        EXPECT_GT(pictures.at(second + 3), kWhite);
        EXPECT_GT(pictures.back(), kWhite);
        // The tone changes with the picture, a second after the disc's first picture.
        for (const auto& [from, tone] : {std::pair{"0.15", 500}, std::pair{"1.15", 1500}}) {
            const std::string part = folder_ / (std::string("part") + from + ".wav");
            Shell(std::string("ffmpeg -v error -ss ") + from + " -i " + Quoted(title) +
                  " -t 0.7 -vn -ar 48000 -y " + Quoted(part));
            EXPECT_NEAR(ZeroCrossingRate(part, "a:0"), 2.0 * tone / 48'000, 0.004) << from;
        }
        Shell("rm -rf disc disc.cue disc.bin track.mpg film.zr Sources Cache *_ses *.ses");
    }
}

}  // namespace
}  // namespace test
