// Video CDs and Super Video CDs of short clips that the disc takes only when they are encoded again, added
// one title at a time, and the sound that such a disc carries.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/media.h"
#include "support/vcd/cd_image.h"
#include "support/vcd/info_files.h"

namespace {

using namespace test;
using testing::HasSubstr;

/// A program stream of `seconds` of a test picture and a tone, made for a DVD, which neither kind of CD takes
/// as it is, or for a Super Video CD: a short one measures over the disc's rate.
std::string Clip(const TempDir& folder, const std::string& name, bool pal, const std::string& seconds,
                 const std::string& target = "dvd", bool small = false) {
    const bool dvd = target == "dvd";
    const std::string picture =
        small ? std::string(pal ? "352x288:rate=25" : "352x240:rate=30000/1001")
              : std::string(dvd ? "720" : "480") + (pal ? "x576:rate=25" : "x480:rate=30000/1001");
    return CopyOfMedia(folder, name,
                       "-f lavfi -i testsrc2=size=" + picture + ":d=" + seconds +
                           " -f lavfi -i sine=frequency=950:sample_rate=" + (dvd ? "48000" : "44100") +
                           ":d=" + seconds + " -aspect 4:3 -ac 2 -target " + (pal ? "pal-" : "ntsc-") +
                           target);
}

/// The name of a title's track file on the disc.
std::string TrackFile(bool svcd, int title) {
    char name[32];
    std::snprintf(name, sizeof name, svcd ? "MPEG2/AVSEQ%02d.MPG" : "MPEGAV/AVSEQ%02d.DAT", title);
    return name;
}

/// What `add` printed of a stream, as ffprobe words it: "mpeg2video,480,576" or "mp2,44100,2".
std::string ProbeWordsOf(const std::string& printed) {
    std::smatch found;
    if (std::regex_search(printed, found, std::regex(R"(video, MPEG-([12]) (\d+)x(\d+) )")))
        return "mpeg" + found[1].str() + "video," + found[2].str() + "," + found[3].str();
    if (std::regex_search(printed, found, std::regex(R"(audio, MPEG (\d+) Hz (\d+) channels)")))
        return "mp2," + found[1].str() + "," + found[2].str();
    return "unknown: " + printed;
}

/// The lines of `add`'s output that name a stream, in order.
std::vector<std::string> StreamLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) {
        if (line.find(": video, ") != std::string::npos || line.find(": audio, ") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

/// A project of titles of short clips, each of which must be encoded again.
struct Row {
    std::string type;
    bool pal;
    int titles;
    std::vector<std::string> seconds;  ///< Taken in turn.
    std::string target = "dvd";
    bool small = false;      ///< Pictures of a Video CD's size, which decode and encode the quicker.
    bool own_files = false;  ///< Each title from a file of its own, as a user's clips are.
};

class VideoCDTitles : public CommandTest {
protected:
    /// Adds the row's titles one `add` at a time, each encoded once: what the project holds already, earlier
    /// encodes included, is never encoded again. Then builds the disc, whose every stream is what `add` said.
    void AddAndBuild(const Row& row) {
        const std::string system = row.pal ? "pal" : "ntsc";
        SCOPED_TRACE(row.type + " " + system + " of " + std::to_string(row.titles));
        std::filesystem::remove_all(folder_ / "Sources");
        std::vector<std::vector<std::string>> printed;
        std::set<std::string> clips;
        auto before = Transcodes();
        for (int title = 0; title < row.titles; ++title) {
            const std::string& seconds = row.seconds[title % row.seconds.size()];
            const std::string clip = row.target + "_" + system + "_" + seconds + "s" +
                                     (row.own_files ? "_" + std::to_string(title + 1) : "") + ".mpg";
            Clip(folder_, clip, row.pal, seconds, row.target, row.small);
            std::vector<std::string> opened;
            const std::string out = SucceedListingOpens(
                "add " + (title == 0 ? "--type " + row.type + " " : "") + "disc.zr " + clip, opened);
            ExpectOnlyTheAddedTitleOpened(opened, clip, clips, ResultFolderNames(before));
            clips.insert(clip);
            const std::vector<std::string> lines = StreamLines(out);
            ASSERT_EQ(lines.size(), 2u) << out;
            for (const std::string& line : lines) EXPECT_THAT(line, HasSubstr(" (transcoded)"));
            printed.push_back(lines);

            // One result more, and those of earlier titles as they were.
            const auto after = Transcodes();
            EXPECT_EQ(ResultFolders(after), static_cast<std::size_t>(title + 1));
            for (const auto& [path, sum] : before) {
                ASSERT_TRUE(after.contains(path)) << path;
                EXPECT_EQ(after.at(path), sum) << path;
            }
            before = after;
        }
        ExpectRefusedOtherSystemAndTheDisc(row, printed);
    }

    /// A clip of the other television system is refused, however short; the disc's every stream is what
    /// `add` said of it.
    void ExpectRefusedOtherSystemAndTheDisc(const Row& row,
                                            const std::vector<std::vector<std::string>>& printed) {
        const std::string other = std::string(row.pal ? "ntsc" : "pal") + "_1s.mpg";
        Clip(folder_, other, !row.pal, "1");
        ExpectFailure("add disc.zr " + other, "Video asset incompatible with TV Standard");

        Succeed("build disc.zr -o disc.cue");
        const vcdcheck::CDImage disc(ReadFile(folder_ / "disc.bin"));
        const bool svcd = row.type == "svcd";
        for (int title = 0; title < row.titles; ++title) {
            const std::string path = TrackFile(svcd, title + 1);
            ASSERT_TRUE(disc.Files().contains(path)) << path;
            // Clips of one kind decode alike: a few of them are decoded.
            const std::vector<std::string> streams =
                ProbeTrack(disc, path, "codec_name,width,height,sample_rate,channels",
                           title < 5 || title + 1 == row.titles);
            EXPECT_EQ(streams, (std::vector<std::string>{ProbeWordsOf(printed[title][0]),
                                                         ProbeWordsOf(printed[title][1])}))
                << path;
        }
        EXPECT_FALSE(disc.Files().contains(TrackFile(svcd, row.titles + 1)));
        for (const char* file : {"disc.zr", "disc.cue", "disc.bin"}) std::filesystem::remove(folder_ / file);
    }

    /// Every file of the transcodes folder, with its checksum and size.
    std::map<std::string, std::string> Transcodes() {
        std::map<std::string, std::string> files;
        if (!std::filesystem::exists(folder_ / "Sources/Transcodes")) return files;
        std::istringstream lines(Shell("cd Sources/Transcodes && find . -type f -exec cksum {} +"));
        for (std::string sum, size, path; lines >> sum >> size >> path;)
            files[path.substr(2)] = sum + " " + size;
        return files;
    }

    static std::set<std::string> ResultFolderNames(const std::map<std::string, std::string>& files) {
        std::set<std::string> folders;
        for (const auto& [path, sum] : files) folders.insert(path.substr(0, path.find('/')));
        return folders;
    }
    static std::size_t ResultFolders(const std::map<std::string, std::string>& files) {
        return ResultFolderNames(files).size();
    }

    /// The standard output of a run that has to succeed silently, and the path of every file it opened.
    std::string SucceedListingOpens(const std::string& arguments, std::vector<std::string>& opened) {
        const std::string list = folder_ / "opened.txt";
        const ShellResult result =
            RunDeduva(folder_, arguments,
                      "env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 LD_PRELOAD=" +
                          Quoted(BuildPath("lib/liblist_opens.so")) + " LIST_OPENS=" + Quoted(list));
        EXPECT_EQ(result.status, 0) << arguments;
        EXPECT_EQ(result.err, "") << arguments;
        std::istringstream lines(ReadTextFile(list));
        for (std::string line; std::getline(lines, line);) opened.push_back(line);
        std::filesystem::remove(list);
        return result.out;
    }

    /// An add costs what the added file costs, not what the project holds: it opens neither the clips of the
    /// earlier titles nor what was encoded of them.
    void ExpectOnlyTheAddedTitleOpened(const std::vector<std::string>& opened, const std::string& clip,
                                       const std::set<std::string>& earlier_clips,
                                       const std::set<std::string>& earlier_results) {
        EXPECT_TRUE(std::ranges::find(opened, folder_ / clip) != opened.end()) << clip;
        const auto within = [](const std::string& path, const std::string& place) {
            return path == place || path.starts_with(place + "/");
        };
        for (const std::string& path : opened) {
            // A clip's session lies beside it, under its name.
            for (const std::string& earlier : earlier_clips) {
                EXPECT_FALSE(earlier != clip && path.starts_with(folder_ / earlier)) << "adding " << clip;
            }
            for (const std::string& result : earlier_results)
                EXPECT_FALSE(within(path, folder_ / "Sources/Transcodes/" + result)) << "adding " << clip;
        }
    }

    /// The streams of a track file of the built disc, as ffprobe lists them: the entries in its own order.
    /// The file is decoded whole first, unless `decode` is false.
    std::vector<std::string> ProbeTrack(const vcdcheck::CDImage& disc, const std::string& path,
                                        const std::string& entries, bool decode = true) {
        WriteFile(folder_ / "track.mpg", disc.FileData(path));
        if (decode) {
            EXPECT_EQ(Shell("ffmpeg -v error -i track.mpg -map 0 -f null - 2>&1"), "") << path;
        }
        std::vector<std::string> streams;
        std::istringstream text(
            Shell("ffprobe -v error -show_entries stream=" + entries + " -of csv=p=0 track.mpg"));
        for (std::string line; std::getline(text, line);) {
            while (!line.empty() && line.back() == ',') line.pop_back();
            // A stream's side data makes a line of its own.
            if (!line.empty()) streams.push_back(line);
        }
        return streams;
    }
};

// Each add encodes its own title once, and every title is built, whatever its length.
TEST_F(VideoCDTitles, ShortClipsThatAreEncodedAgainBuildWhenAddedOneAtATime) {
    const std::vector<Row> rows = {
        {"svcd", true, 2, {"1", "2"}, "svcd"},
        {"vcd", false, 5, {"0.5", "1", "2"}},
        {"svcd", false, 5, {"2", "0.5", "1"}},
        {"vcd", true, 5, {"0.3", "1", "2"}},
    };
    for (const Row& row : rows) AddAndBuild(row);
}

// Forty clips of a Video CD's size, so that their encodes stay quick, each a file of its own.
TEST_F(VideoCDTitles, FortyShortClipsThatAreEncodedAgainBuild) {
    AddAndBuild({"svcd", true, 40, {"0.5"}, "dvd", true, true});
}

// A Super Video CD's track has room for two audio streams, a Video CD's for one.
TEST_F(VideoCDTitles, ASecondSoundIsTheSuperVideoCDsSecondStreamAndRefusedOnAVideoCD) {
    Clip(folder_, "clip.mpg", true, "2");
    CopyOfMedia(folder_, "tone.wav", "-f lavfi -i sine=frequency=440:sample_rate=48000:d=2 -ac 2");
    CopyOfMedia(folder_, "hum.wav", "-f lavfi -i sine=frequency=220:sample_rate=48000:d=2 -ac 2");

    const std::string out = Succeed("add --type svcd two.zr clip.mpg tone.wav");
    const std::vector<std::string> lines = StreamLines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_THAT(lines[2], testing::StartsWith("tone.wav: audio, MPEG 44100 Hz 2 channels"));
    Succeed("build two.zr -o two.cue");
    const vcdcheck::CDImage disc(ReadFile(folder_ / "two.bin"));
    const std::vector<std::string> streams =
        ProbeTrack(disc, "MPEG2/AVSEQ01.MPG", "id,codec_name,sample_rate,channels");
    EXPECT_EQ(streams,
              (std::vector<std::string>{"mpeg2video,0x1e0", "mp2,44100,2,0x1c0", "mp2,44100,2,0x1c1"}));
    // The first stream is the clip's tone of 950 Hz and the second the file's of 440 Hz: a tone crosses zero
    // twice a period.
    const std::string track = folder_ / "track.mpg";
    EXPECT_NEAR(ZeroCrossingRate(track, "a:0"), 2 * 950.0 / 44'100, 0.003);
    EXPECT_NEAR(ZeroCrossingRate(track, "a:1"), 2 * 440.0 / 44'100, 0.003);
    EXPECT_EQ(vcdcheck::ReadTracks(disc.FileData("SVCD/TRACKS.SVD")).contents.at(0) & 0x03, 2);

    ExpectFailure("add two.zr clip.mpg tone.wav hum.wav",
                  "/hum.wav: A Super Video CD carries two audio tracks, and this would be the third");
    ExpectFailure("add two.zr clip.mpg --audio-lang en", "the tracks of a Super Video CD carry no language");
    ExpectFailure("add --type vcd one.zr clip.mpg tone.wav",
                  "/tone.wav: A Video CD carries one audio track, and this would be the second");

    // A file of two sounds is refused with the way on, which works: the copy that it names keeps the first.
    const std::string two =
        CopyOfMedia(folder_, "two.mkv",
                    "-f lavfi -i testsrc2=s=640x360:r=25:d=2 -f lavfi -i sine=f=440:r=48000:d=2 -f lavfi -i "
                    "sine=f=880:r=48000:d=2 -map 0 -map 1 -map 2 -c:v libx264 -pix_fmt yuv420p -c:a aac "
                    "-metadata:s:a:0 language=eng -metadata:s:a:1 language=fra");
    const std::string copy = folder_ / "two.track1.mkv";
    const std::string way_on = "ffmpeg -i " + two + " -map 0:v:0 -map 0:a:0 -c copy " + copy;
    ExpectFailure(
        "add --type vcd one.zr two.mkv",
        two +
            ": A Video CD carries one audio track, and this would be the second. The file has 2 audio "
            "tracks: track 1 (en), track 2 (fr). Add a copy that keeps one of them, such as the first: " +
            way_on);
    Shell(way_on);
    Succeed("add --type vcd one.zr two.track1.mkv");
    Succeed("build one.zr -o one.cue");
    const vcdcheck::CDImage kept(ReadFile(folder_ / "one.bin"));
    EXPECT_EQ(ProbeTrack(kept, "MPEGAV/AVSEQ01.DAT", "codec_name,channels"),
              (std::vector<std::string>{"mpeg1video", "mp2,2"}));
}

// Each sound of a clip that has two is encoded again from its own stream, not the first one twice.
TEST_F(VideoCDTitles, EachOfAClipsTwoSoundsIsEncodedFromItsOwnStream) {
    CopyOfMedia(
        folder_, "tones.mpg",
        "-f lavfi -i testsrc2=size=480x576:rate=25:d=2 -f lavfi -i sine=frequency=500:sample_rate=48000:d=2"
        " -f lavfi -i sine=frequency=1500:sample_rate=48000:d=2 -map 0 -map 1 -map 2 -aspect 4:3 -ac 2"
        " -target pal-svcd -ar 48000");
    const std::vector<std::string> lines = StreamLines(Succeed("add --type svcd two.zr tones.mpg"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[2], testing::StartsWith("tones.mpg: audio, MPEG 44100 Hz 2 channels"));
    Succeed("build two.zr -o two.cue");
    const vcdcheck::CDImage disc(ReadFile(folder_ / "two.bin"));
    ProbeTrack(disc, "MPEG2/AVSEQ01.MPG", "id");
    const std::string track = folder_ / "track.mpg";
    EXPECT_NEAR(ZeroCrossingRate(track, "i:0x1c0"), 2 * 500.0 / 44'100, 0.003);
    EXPECT_NEAR(ZeroCrossingRate(track, "i:0x1c1"), 2 * 1500.0 / 44'100, 0.003);
}

}  // namespace
