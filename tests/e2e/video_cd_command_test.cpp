// Video CD projects through the command: what it accepts and refuses.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "authoring/build_disc.h"
#include "authoring/project.h"
#include "e2e/command.h"
#include "macros/transcoding/forced_transcode.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "sessions/session_file_io.h"
#include "support/disc.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/media.h"
#include "support/vcd/cd_image.h"
#include "support/vcd/info_files.h"
#include "support/vcd/mpeg_packs.h"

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
    // Edited by hand: a chapter past the end of its film, and sound that plays on past its pictures, which
    // the commands that save the project or make its disc refuse alike, by the field, and `dump` shows.
    const std::string dumped = Succeed("dump disc.zr");
    const auto edited = [&](const std::string& field, const std::string& before, const std::string& value) {
        std::string text = dumped;
        const std::size_t at = text.find(field + " = ", before.empty() ? 0 : text.find(before));
        return text.replace(at, text.find(';', at) - at, field + " = " + value);
    };
    const std::pair<std::string, std::string> damaged[] = {
        {edited("pgcRelativeTime", "", "60.0"),
         "entry point Bbp of program chain Apgc (\"Movie 1\") begins at 60 seconds, where a time from 0 to "
         "before the title's 3 seconds belongs (field pgcRelativeTime)"},
        {edited("pgcRelativePlayTime", "Bstrm = ", "3.5"),
         "stream Bstrm of track Ctrk of program chain Apgc (\"Movie 1\") plays for 3.5 seconds from 0, past "
         "the end of the title's pictures at 3 seconds (field pgcRelativePlayTime)"},
    };
    for (const auto& [text, error] : damaged) {
        WriteFile(folder_ / "edited.zr", text);
        for (const char* arguments :
             {"add edited.zr vcd_b.mpg", "menu edited.zr", "build edited.zr -o e.cue"}) {
            ExpectFailure(arguments,
                          "deduva: " + (folder_ / "edited.zr") + ": Invalid project file: " + error + "\n");
        }
        Succeed("dump edited.zr");
    }
    std::filesystem::remove(folder_ / "edited.zr");

    Succeed("add disc.zr vcd_b.mpg");
    ExpectFailure("add --type svcd disc.zr vcd_b.mpg", "The project is a Video CD project");
    ExpectFailure("add disc.zr vcd_b.mpg --audio-lang en", "the tracks of a Video CD carry no language");
    ExpectFailure("build disc.zr -o disc.iso", "name its image \".cue\" or \".bin\"");

    Succeed("add --type dvd film.zr " + Quoted(DVDFile()));
    ExpectFailure("build film.zr -o film.cue", "Only a Video CD makes a BIN/CUE pair");
}

// The cue sheet names its BIN as the user named the pair, in the case given; it has no way to write a double
// quote within the name.
TEST_F(VideoCDCommand, TheCueSheetNamesItsBinAsTheUserNamedThePair) {
    struct Case {
        std::string given, cue, bin;
    };
    const std::vector<Case> cases = {{"X.BIN", "X.CUE", "X.BIN"},
                                     {"y.cue", "y.cue", "y.bin"},
                                     {"my disc.bin", "my disc.cue", "my disc.bin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Succeed("build disc.zr -o " + Quoted(c.given));
        EXPECT_THAT(ReadTextFile(folder_ / c.cue), testing::StartsWith("FILE \"" + c.bin + "\" BINARY\n"));
        EXPECT_THAT(Shell("cd-info --no-header --no-device-info --cue-file=" + Quoted(c.cue) + " 2>&1"),
                    HasSubstr("XA sectors   Video CD"));
    }
    ExpectFailure("build disc.zr -o 'my disc \"1\".cue'", "holds a double quote");
    ExpectFailure("build disc.zr -o 'my disc \"1\".bin'", "holds a double quote");
}

// A DVD takes no raw CD sectors: the file set goes onto it as a data disc of ISO 9660, every file as a folder
// build holds it.
TEST_F(VideoCDCommand, IsRecordedOnADvdMinusRAsADataDisc) {
    std::filesystem::create_directory(folder_ / "drive");
    drives::MmcDriveModel model(folder_ / "drive");
    const drives::DriveServer server(folder_ / "drive.socket", model);
    model.Load(drives::Medium::DvdMinusR);
    EXPECT_THAT(Succeed("build disc.zr --device drive.socket"), testing::StartsWith(server.path() + ": "));
    Succeed("build disc.zr -o out");

    const std::string medium = model.MediumPath();
    EXPECT_THAT(Shell("isoinfo -d -i " + Quoted(medium)),
                HasSubstr("Volume size is: " + std::to_string(ReadFile(medium).size() / 2048)));
    Shell("7z x -y -tiso -orecorded " + Quoted(medium));
    const auto recorded = FilesBelow(FileSpec(folder_ / "recorded"));
    const auto built = FilesBelow(FileSpec(folder_ / "out"));
    EXPECT_GT(built.size(), 5u);
    for (const auto& [path, bytes] : built) {
        EXPECT_TRUE(recorded.contains(path) && recorded.at(path) == bytes) << path;
    }
    EXPECT_EQ(recorded.size(), built.size());
}

// The volume takes the project file's name on every road: an image pair, a CD-R, and a DVD-R's data disc.
TEST_F(VideoCDCommand, EveryRoadNamesTheVolumeAfterTheProject) {
    Succeed("build disc.zr -o disc.cue");
    EXPECT_THAT(Shell("cd-info --no-header --no-device-info --iso9660 --cue-file=disc.cue 2>&1"),
                HasSubstr("Volume     : DISC\n"));

    std::filesystem::create_directory(folder_ / "drive");
    drives::MmcDriveModel model(folder_ / "drive");
    const drives::DriveServer server(folder_ / "drive.socket", model);
    model.Load(drives::Medium::CdR);
    Succeed("build disc.zr --device drive.socket");
    EXPECT_THAT(
        Shell("cd-info --no-header --no-device-info --iso9660 --cue-file=" + model.CueSheetPath() + " 2>&1"),
        HasSubstr("Volume     : DISC\n"));

    model.Load(drives::Medium::DvdMinusR);
    Succeed("build disc.zr --device drive.socket");
    EXPECT_THAT(Shell("isoinfo -d -i " + Quoted(model.MediumPath())), HasSubstr("Volume id: DISC\n"));
}

TEST_F(VideoCDCommand, ADVDFileIsEncodedAgainForAVideoCDProject) {
    const ShellResult added = RunDeduva(folder_, "add disc.zr " + Quoted(DVDFile()));
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(added.out, HasSubstr("video, MPEG-1 352x288 PAL 4:3, 0:00:01.00 (transcoded)"));
    EXPECT_THAT(added.out, HasSubstr("audio, MPEG 44100 Hz 2 channels"));
}

// A packet of a second video stream amid a clip that is encoded again, which would have a result of its own,
// leaves the track the whole of the first video stream.
TEST_F(CommandTest, AStrayPacketOfAnotherVideoStreamLeavesTheTrackWhole) {
    const std::pair<const char*, const char*> kinds[] = {{"vcd", "ntsc-vcd"}, {"svcd", "ntsc-svcd"}};
    for (const auto& [type, target] : kinds) {
        SCOPED_TRACE(type);
        const std::string whole = CachedMedia(
            "whole.mpg", std::string("-f lavfi -i testsrc=size=352x240:rate=30000/1001:d=3 -f lavfi -i "
                                     "sine=sample_rate=44100:d=3 -target ") +
                             target);
        WriteFile(folder_ / (std::string(type) + ".mpg"), WithStrayVideoPacket(ReadFile(whole), 0.9));
        const ShellResult added =
            RunDeduva(folder_, "add --type " + std::string(type) + " " + type + ".zr " + type + ".mpg");
        ASSERT_EQ(added.status, 0) << added.err;
        Succeed("build " + std::string(type) + ".zr -o " + type + ".cue");
        const vcdcheck::CDImage disc(ReadFile(folder_ / (std::string(type) + ".bin")));
        WriteFile(folder_ / "track.mpg",
                  disc.FileData(std::string(type) == "vcd" ? "MPEGAV/AVSEQ01.DAT" : "MPEG2/AVSEQ01.MPG"));
        EXPECT_GT(std::stod(Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                                  "stream=nb_read_frames -of csv=p=0 track.mpg")),
                  85);
    }
}

// A stream that a disc of the project's kind may hold is taken as it is, and a file that breaks the disc's
// standard in any way is encoded again whole, its sound included. ffmpeg's CD targets state no picture
// aspect unless asked, which leaves square pixels (MPEG-1 pel aspect 1, MPEG-2 aspect code 1), where either
// disc's picture must state 4:3 (a Super Video CD's may also state 16:9). Layer II of one channel at
// 224 kbit/s, which has no such mode, is encoded again too: ffmpeg's Super Video CD target keeps a mono
// source's one channel. A short clip of detailed pictures at a Video CD's constant rate is taken as it is
// too, though its bits over the time its pictures are shown come to more than that rate: its decoder's buffer
// took a part of them before the first picture was shown.
TEST_F(CommandTest, OnlyWhatBreaksTheDiscStandardIsEncodedAgain) {
    struct Case {
        std::string type, target, picture, options;
        bool encoded_again;
        std::string source = "testsrc";
        std::string seconds = "2";
        std::string rate;  ///< Over the target's own.
    };
    const std::string ntsc_vcd = "352x240:rate=30000/1001", pal_vcd = "352x288:rate=25";
    const std::string ntsc_svcd = "480x480:rate=30000/1001", pal_svcd = "480x576:rate=25";
    const std::vector<Case> cases = {
        {"vcd", "ntsc-vcd", ntsc_vcd, "-ac 2 -aspect 4:3", false},
        {"vcd", "pal-vcd", pal_vcd, "-ac 2 -aspect 4:3", false},
        {"svcd", "ntsc-svcd", ntsc_svcd, "-ac 2 -aspect 4:3", false},
        {"svcd", "pal-svcd", pal_svcd, "-ac 2 -aspect 4:3", false},
        {"vcd", "ntsc-vcd", ntsc_vcd, "", true},
        {"vcd", "pal-vcd", pal_vcd, "-ac 2", true},
        {"svcd", "ntsc-svcd", ntsc_svcd, "-ac 2", true},
        {"svcd", "pal-svcd", pal_svcd, "-aspect 4:3", true},
        {"vcd", "ntsc-vcd", ntsc_vcd, "-ac 2 -aspect 4:3", false, "testsrc2", "10"},
        {"vcd", "pal-vcd", pal_vcd, "-ac 2 -aspect 4:3", false, "testsrc2", "10"},
        {"vcd", "ntsc-vcd", ntsc_vcd, "-ac 2 -aspect 4:3", true, "testsrc2", "10",
         " -b:v 1200k -minrate:v 1200k -maxrate:v 1200k -muxrate 1500k"},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        const std::string stem = "clip" + std::to_string(index);
        SCOPED_TRACE(c.target + " " + c.options + " " + c.source);
        CopyOfMedia(folder_, stem + ".mpg",
                    "-f lavfi -i " + c.source + "=size=" + c.picture + ":d=" + c.seconds +
                        " -f lavfi -i sine=sample_rate=44100:d=" + c.seconds + " " + c.options + " -target " +
                        c.target + c.rate);
        const ShellResult added =
            RunDeduva(folder_, "add --type " + c.type + " " + stem + ".zr " + stem + ".mpg");
        ASSERT_EQ(added.status, 0) << added.err;

        EXPECT_THAT(added.out, HasSubstr(stem + ".mpg: video, "));
        EXPECT_THAT(added.out, HasSubstr(stem + ".mpg: audio, "));
        const bool result_folder = std::filesystem::exists(folder_ / ("Sources/Transcodes/" + stem + "_mpg"));
        if (c.encoded_again) {
            EXPECT_THAT(added.out, testing::ContainsRegex("video, [^\n]*\\(transcoded\\)"));
            EXPECT_THAT(added.out, testing::ContainsRegex("audio, [^\n]*\\(transcoded\\)"));
            EXPECT_TRUE(result_folder);
            continue;
        }
        EXPECT_THAT(added.out, testing::Not(HasSubstr("(transcoded)")));
        EXPECT_FALSE(result_folder);
        if (c.type != "vcd") continue;

        // The disc's track carries the clip's own pictures: the sequence end code aside, the same bytes.
        Succeed("build " + stem + ".zr -o " + stem + ".cue");
        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        WriteFile(folder_ / "track.mpg", disc.FileData("MPEGAV/AVSEQ01.DAT"));
        const auto pictures = [](const std::string& path) {
            Bytes video = FfmpegOutput(path, "-map 0:v -c copy -f mpeg1video");
            const Bytes end_code = {0x00, 0x00, 0x01, 0xB7};
            if (video.size() >= 4 && std::equal(end_code.begin(), end_code.end(), video.end() - 4))
                video.resize(video.size() - 4);
            return video;
        };
        const Bytes source = pictures(folder_ / (stem + ".mpg"));
        EXPECT_GT(source.size(), 10'000u);
        EXPECT_TRUE(pictures(folder_ / "track.mpg") == source);
    }
}

/// The pictures of a program stream's video, without a closing end code, and without the scan information
/// that a Super Video CD's pictures carry.
Bytes PicturesOf(const std::string& path, const std::string& format) {
    Bytes video = FfmpegOutput(path, "-map 0:v -c copy -f " + format);
    const Bytes end_code = {0x00, 0x00, 0x01, 0xB7};
    if (video.size() >= 4 && std::equal(end_code.begin(), end_code.end(), video.end() - 4))
        video.resize(video.size() - 4);
    const Bytes scan = {0, 0, 1, 0xB2, 0x10, 0x0E};
    for (auto at = std::ranges::search(video, scan).begin(); at != video.end();
         at = std::search(at, video.end(), scan.begin(), scan.end()))
        at = video.erase(at, at + 18);
    return video;
}

// A film that ffmpeg makes for a disc, at the disc's full rate, fits the disc's multiplex as it is, however
// long it runs: its build encodes nothing again, carries the film's own pictures and changes nothing beside
// the project, not even for a while. On a Video CD a group of pictures goes on inside a packet, which the
// check of the rate counts as the planning of the packs does.
TEST_F(CommandTest, AFilmAtTheFullRateOfItsDiscIsBuiltAsItIsAndNothingBesideTheProjectChanges) {
    struct Case {
        std::string type, target, picture, options, track, format;
    };
    const std::string svcd_rate = " -b:v 2200k -minrate 2200k -maxrate 2200k";
    const Case cases[] = {
        {"vcd", "ntsc-vcd", "352x240:rate=30000/1001:d=60", "", "MPEGAV/AVSEQ01.DAT", "mpeg1video"},
        {"vcd", "pal-vcd", "352x288:rate=25:d=60", "", "MPEGAV/AVSEQ01.DAT", "mpeg1video"},
        {"svcd", "ntsc-svcd", "480x480:rate=30000/1001:d=20", svcd_rate, "MPEG2/AVSEQ01.MPG", "mpeg2video"},
        {"svcd", "pal-svcd", "480x576:rate=25:d=20", svcd_rate, "MPEG2/AVSEQ01.MPG", "mpeg2video"},
    };
    // Every file and folder but the build's output, with its size and time: a folder's time tells of a
    // file made in it and deleted again.
    const auto files_beside = [&](const std::string& stem) {
        return Shell("find . -mindepth 1 -not -name " + stem + ".bin -not -name " + stem +
                     ".cue -printf '%p %s %T@\\n' | sort");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string seconds = c.picture.substr(c.picture.rfind('=') + 1);
        const std::string stem = "full_" + c.target;
        CopyOfMedia(folder_, stem + ".mpg",
                    "-f lavfi -i testsrc2=size=" + c.picture + " -f lavfi -i sine=sample_rate=44100:d=" +
                        seconds + " -ac 2 -aspect 4:3 -target " + c.target + c.options);
        const ShellResult added =
            RunDeduva(folder_, "add --type " + c.type + " " + stem + ".zr " + stem + ".mpg");
        ASSERT_EQ(added.status, 0) << added.err;
        EXPECT_THAT(added.out, testing::Not(HasSubstr("(transcoded)")));

        const std::string beside = files_beside(stem);
        Succeed("build " + stem + ".zr -o " + stem + ".cue");
        EXPECT_EQ(files_beside(stem), beside);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "Sources/Transcodes"));

        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        WriteFile(folder_ / "track.mpg", disc.FileData(c.track));
        const Bytes source = PicturesOf(folder_ / (stem + ".mpg"), c.format);
        EXPECT_GT(source.size(), 1'000'000u);
        EXPECT_TRUE(PicturesOf(folder_ / "track.mpg", c.format) == source);
        std::filesystem::remove(folder_ / "track.mpg");
    }
}

// A film whose header keeps to the disc's rate, but whose pictures come in bursts that the disc's buffer
// cannot take, is added as it is, and its build encodes it again for itself alone: nothing beside the project
// changes, not even the film's session. A film of the same disc that fits keeps its own pictures.
TEST_F(CommandTest, AFilmTooFastForItsDiscIsEncodedAgainByItsBuildAlone) {
    struct Case {
        std::string type, picture, noise, options, track, format;
    };
    const Case cases[] = {
        {"vcd", "352x288:rate=25", "8", "-f vcd -c:v mpeg1video -b:v 900k -maxrate 1150k -bufsize 4000k",
         "MPEGAV/AVSEQ01.DAT", "mpeg1video"},
        {"svcd", "480x480:rate=30000/1001", "30",
         "-f svcd -c:v mpeg2video -b:v 1800k -maxrate 2400k -bufsize 8000k", "MPEG2/AVSEQ01.MPG",
         "mpeg2video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string stem = "bursts_" + c.type, project = c.type + ".zr";
        CopyOfMedia(
            folder_, stem + ".mpg",
            "-f lavfi -i testsrc2=size=" + c.picture +
                ":d=20 -f lavfi -i sine=sample_rate=44100:d=20 -vf \"noise=alls=" + c.noise +
                ":allf=t:enable='between(t,10,14)'\" -aspect 4:3 -c:a mp2 -ar 44100 -ac 2 -b:a 224k " +
                c.options);
        const ShellResult added =
            RunDeduva(folder_, "add --type " + c.type + " " + project + " " + stem + ".mpg");
        ASSERT_EQ(added.status, 0) << added.err;
        ASSERT_THAT(added.out, testing::Not(HasSubstr("(transcoded)")));
        if (c.type == "vcd") {
            CopyOfMedia(folder_, "fits.mpg",
                        "-f lavfi -i testsrc=size=352x288:rate=25:d=3 -f lavfi -i sine=sample_rate=44100:d=3 "
                        "-ac 2 -aspect 4:3 -target pal-vcd");
            const ShellResult fits = RunDeduva(folder_, "add " + project + " fits.mpg");
            ASSERT_EQ(fits.status, 0) << fits.err;
            ASSERT_THAT(fits.out, testing::Not(HasSubstr("(transcoded)")));
        }

        const auto files_beside = [&] {
            return Shell("find . -mindepth 1 -not -name '" + stem + ".bin' -not -name '" + stem +
                         ".cue' -printf '%p %s %T@\\n' | sort");
        };
        const std::string before = files_beside();
        Succeed("build " + project + " -o " + stem + ".cue");
        EXPECT_EQ(files_beside(), before);

        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        WriteFile(folder_ / "track.mpg", disc.FileData(c.track));
        const Bytes encoded = PicturesOf(folder_ / "track.mpg", c.format);
        EXPECT_GT(encoded.size(), 1'000'000u);
        EXPECT_FALSE(encoded == PicturesOf(folder_ / (stem + ".mpg"), c.format));
        if (c.type == "vcd") {
            WriteFile(folder_ / "track.mpg", disc.FileData("MPEGAV/AVSEQ02.DAT"));
            EXPECT_TRUE(PicturesOf(folder_ / "track.mpg", c.format) ==
                        PicturesOf(folder_ / "fits.mpg", c.format));
        }
        std::filesystem::remove(folder_ / "track.mpg");
    }
}

// A film that a failed build found too fast for its disc keeps the mark in its session, and every build that
// plays it encodes it again, of its own project or of another, and says so by the film's name.
TEST_F(CommandTest, EveryBuildThatEncodesAFilmAgainForAFailedBuildsMarkSaysSo) {
    const std::string film = CopyOfMedia(folder_, "marked.mpg",
                                         "-f lavfi -i testsrc=size=352x288:rate=25:d=3 -f lavfi -i "
                                         "sine=sample_rate=44100:d=3 -ac 2 -aspect 4:3 -target pal-vcd");
    Succeed("add --type vcd first.zr marked.mpg");
    EXPECT_THAT(Succeed("build first.zr -o unmarked.cue"), testing::Not(HasSubstr("encoded again")));
    {
        const authoring::Project project(FileSpec(folder_ / "first.zr"), authoring::Project::IfMissing::Fail);
        const ZREditor& root = project.Root();
        const LastingSessionWrites lasting;
        ASSERT_TRUE(
            ZevavMacroUtils::ForceTranscodeOfFirstStreams(root, root.GetPGC(root.GetTitleEntryPGCName(1))));
    }
    Succeed("add --type vcd second.zr marked.mpg");
    const std::string note =
        film +
        ": encoded again at a rate that fits, as a build that found it too fast for the disc marked it\n";
    for (const std::string project : {"first", "second"}) {
        SCOPED_TRACE(project);
        EXPECT_THAT(Succeed("build " + project + ".zr -o " + project + ".cue"), testing::StartsWith(note));
        const vcdcheck::CDImage disc(ReadFile(folder_ / (project + ".bin")));
        WriteFile(folder_ / "track.mpg", disc.FileData("MPEGAV/AVSEQ01.DAT"));
        EXPECT_FALSE(PicturesOf(folder_ / "track.mpg", "mpeg1video") == PicturesOf(film, "mpeg1video"));
    }
}

/// The first sector of each track, and of the leadout under 170, as cd-info lists them.
std::map<unsigned, std::uint32_t> TrackStarts(const std::string& report) {
    std::map<unsigned, std::uint32_t> starts;
    const std::regex line(R"(^ *(\d+): \d\d:\d\d:\d\d  (\d{6}) )");
    std::istringstream lines(report);
    for (std::string text; std::getline(lines, text);) {
        std::smatch found;
        if (std::regex_search(text, found, line))
            starts[static_cast<unsigned>(std::stoul(found[1]))] =
                static_cast<std::uint32_t>(std::stoul(found[2]));
    }
    return starts;
}

/// Sectors from the start of each MPEG track to the start of the next one's pregap, or to the leadout.
std::vector<std::uint32_t> MPEGTrackLengths(const std::string& report) {
    const std::map<unsigned, std::uint32_t> starts = TrackStarts(report);
    constexpr std::uint32_t kPregap = 150;
    std::vector<std::uint32_t> lengths;
    for (auto track = starts.begin(); track != starts.end(); ++track) {
        const auto next = std::next(track);
        if (track->first < 2 || next == starts.end()) continue;
        lengths.push_back(next->second - track->second - (next->first == 170 ? 0 : kPregap));
    }
    return lengths;
}

/// The list-identifier table of a disc of `type` ("vcd" or "svcd").
vcdcheck::Lot DiscLot(const vcdcheck::CDImage& disc, const std::string& type) {
    return vcdcheck::ReadLot(disc.FileData(type == "svcd" ? "SVCD/LOT.SVD" : "VCD/LOT.VCD"));
}

/// The play sequence descriptors of a disc of `type`, in the lists that INFO counts.
vcdcheck::Psd DiscPsd(const vcdcheck::CDImage& disc, const std::string& type) {
    const bool svcd = type == "svcd";
    const std::string folder = svcd ? "SVCD/" : "VCD/", extension = svcd ? ".SVD" : ".VCD";
    const vcdcheck::Info info = vcdcheck::ReadInfo(disc.FileData(folder + "INFO" + extension));
    return vcdcheck::ReadPsd(disc.FileData(folder + "PSD" + extension), DiscLot(disc, type), info.max_list_id,
                             svcd ? vcdcheck::DiscKind::SuperVideoCD : vcdcheck::DiscKind::VideoCD, false);
}

class VideoCDTrack : public CommandTest {
protected:
    std::string CDInfo(const std::string& cue) {
        return Shell("cd-info --no-header --no-device-info --iso9660 --cue-file=" + cue + " 2>&1");
    }
};

// Every MPEG track of either disc is one system stream that closes once, after its last pack; every pack is
// its packets and nothing else; and the track lasts the four seconds that a CD track must at the least.
TEST_F(VideoCDTrack, IsOneClosedSystemStreamOfWholePacksThatLastsAtLeastFourSeconds) {
    struct Case {
        std::string type, target, picture, audio;
        double seconds;
    };
    const std::string pal_vcd = "352x288:rate=25", ntsc_svcd = "480x480:rate=30000/1001";
    const std::vector<Case> cases = {
        {"vcd", "pal-vcd", pal_vcd, "", 3.0},
        {"svcd", "ntsc-svcd", ntsc_svcd, "", 3.0},
        {"vcd", "pal-vcd", pal_vcd, "", 1.0},
        {"svcd", "ntsc-svcd", ntsc_svcd, "", 1.0},
        // Sound that runs a little past the last picture, so the last packs are sound; and a length whose
        // last sound packet leaves a few bytes of its pack.
        {"vcd", "pal-vcd", pal_vcd, ":d=5.3", 5.0},
        {"vcd", "pal-vcd", pal_vcd, "", 2.12},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        const std::string stem = "clip" + std::to_string(index);
        const std::string length = ":d=" + std::to_string(c.seconds);
        SCOPED_TRACE(c.target + length + c.audio);
        CopyOfMedia(folder_, stem + ".mpg",
                    "-f lavfi -i testsrc=size=" + c.picture + length + " -f lavfi -i sine=sample_rate=44100" +
                        (c.audio.empty() ? length : c.audio) + " -ac 2 -aspect 4:3 -target " + c.target);
        Succeed("add --type " + c.type + " " + stem + ".zr " + stem + ".mpg");
        Succeed("build " + stem + ".zr -o " + stem + ".cue");

        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        const std::string track = c.type == "svcd" ? "MPEG2/AVSEQ01.MPG" : "MPEGAV/AVSEQ01.DAT";
        WriteFile(folder_ / "track.mpg", disc.FileData(track));
        EXPECT_EQ(Shell("ffmpeg -v error -i track.mpg -f null - 2>&1"), "");
        const Bytes bytes = disc.FileData(track);
        const std::vector<vcdcheck::Pack> packs = vcdcheck::ReadPacks(bytes);

        // The packets of sound carry the source's sound and nothing else, cut where the pictures end.
        Bytes sound;
        for (std::size_t p = 0; p < packs.size(); ++p) {
            for (const vcdcheck::Packet& packet : packs[p].packets) {
                if (packet.stream_id != 0xC0) continue;
                const auto payload =
                    bytes.begin() + static_cast<std::ptrdiff_t>(p * 2324 + packet.payload_offset);
                sound.insert(sound.end(), payload,
                             payload + static_cast<std::ptrdiff_t>(packet.payload_size));
            }
        }
        const Bytes source = FfmpegOutput(folder_ / (stem + ".mpg"), "-map 0:a -c copy -f mp2");
        EXPECT_GT(sound.size(), 10'000u);
        EXPECT_TRUE(sound.size() <= source.size() && std::equal(sound.begin(), sound.end(), source.begin()));
        ASSERT_GT(packs.size(), 10u);
        std::size_t end_codes = 0;
        for (const vcdcheck::Pack& pack : packs) end_codes += pack.end_codes;
        EXPECT_EQ(end_codes, 1u);
        EXPECT_EQ(packs.back().end_codes, 1u);

        const std::vector<std::uint32_t> lengths = MPEGTrackLengths(CDInfo(stem + ".cue"));
        ASSERT_EQ(lengths.size(), 1u);
        EXPECT_GE(lengths[0], 300u);
    }
}

// The packs of a Video CD or Super Video CD bring its video at little more than the video's own rate, and
// start it by its mean rate over its whole length. Even a short clip of pictures that are dear to code is
// encoded so that the disc builds and each picture is on hand before it is due.
TEST_F(VideoCDTrack, EveryPictureOfAShortClipIsBroughtBeforeItIsDue) {
    struct Case {
        std::string type, picture, seconds;
    };
    const std::string pal = "480x576:rate=25", ntsc = "480x480:rate=30000/1001";
    const Case cases[] = {{"svcd", pal, "0.5"}, {"svcd", ntsc, "1"}, {"svcd", pal, "2"}, {"vcd", ntsc, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.picture + " " + c.seconds + " s");
        const std::string stem = c.type + (c.picture == pal ? "_pal_" : "_ntsc_") + c.seconds;
        const std::string grain = ",noise=alls=60:allf=t -f lavfi -i sine=sample_rate=48000 -t ";
        CopyOfMedia(
            folder_, stem + ".mp4",
            "-f lavfi -i testsrc2=size=" + c.picture + grain + c.seconds + " -c:v mpeg4 -q:v 2 -c:a aac");
        Succeed("add --type " + c.type + " " + stem + ".zr " + stem + ".mp4");
        Succeed("build " + stem + ".zr -o " + stem + ".cue");

        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        const bool svcd = c.type == "svcd";
        const Bytes track = disc.FileData(svcd ? "MPEG2/AVSEQ01.MPG" : "MPEGAV/AVSEQ01.DAT");
        WriteFile(folder_ / "track.mpg", track);
        EXPECT_EQ(Shell("ffmpeg -v error -i track.mpg -f null - 2>&1"), "");
        // The video bytes so far, and when the last of them is in: by the end of its pack, which a Super
        // Video CD reads at 150 packs a second and a Video CD at 75.
        const double pack_seconds = svcd ? 1.0 / 150 : 1.0 / 75;
        std::vector<std::pair<std::uint64_t, double>> arrived;
        std::uint64_t bytes = 0;
        for (const vcdcheck::Pack& pack : vcdcheck::ReadPacks(track)) {
            for (const vcdcheck::Packet& packet : pack.packets) {
                if (packet.stream_id != 0xE0) continue;
                bytes += packet.payload_size;
                arrived.emplace_back(bytes, pack.scr / 90'000.0 + pack_seconds);
            }
        }
        // The pictures in decoding order, as ffprobe reads them: when each is due, and its size.
        std::istringstream pictures(Shell(
            "ffprobe -v error -select_streams v:0 -show_entries packet=dts_time,size -of csv=p=0 track.mpg"));
        std::uint64_t needed = 0;
        int count = 0;
        for (std::string line; std::getline(pictures, line); ++count) {
            double due = 0;
            unsigned long size = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lu", &due, &size), 2) << line;
            needed += size;
            const auto in =
                std::lower_bound(arrived.begin(), arrived.end(), needed,
                                 [](const auto& piece, std::uint64_t n) { return piece.first < n; });
            ASSERT_NE(in, arrived.end()) << "picture " << count;
            EXPECT_LE(in->second, due) << "picture " << count;
        }
        EXPECT_EQ(needed, bytes);
        EXPECT_GE(count, 12);
    }
}

// A Video CD at 29.97 pictures a second gives each picture 4,797 bytes, and pictures of heavy grain take 7 to
// 10 KB even at the coarsest quantiser, 1.7 Mbit/s in all: such a film is still encoded within the disc's
// rate and buffer, and its disc builds and plays. Measured over its pictures' length alone, the stream may
// lie above the rate by the bits that its buffer held before the first was due.
TEST_F(CommandTest, AVideoCDOfGrainThatTheCoarsestQuantiserCannotKeepStillBuilds) {
    CopyOfMedia(folder_, "grain.mp4",
                "-f lavfi -i testsrc2=size=352x240:rate=30000/1001:d=6,noise=alls=100:allf=t+u "
                "-f lavfi -i sine=sample_rate=44100:d=6 -c:v mpeg4 -q:v 2 -c:a aac");
    Succeed("add --type vcd grain.zr grain.mp4");
    Succeed("build grain.zr -o grain.cue");

    const vcdcheck::CDImage disc(ReadFile(folder_ / "grain.bin"));
    WriteFile(folder_ / "track.mpg", disc.FileData("MPEGAV/AVSEQ01.DAT"));
    EXPECT_EQ(Shell("ffmpeg -v error -i track.mpg -f null - 2>&1"), "");
    const double seconds =
        std::stod(Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 track.mpg"));
    EXPECT_LE(8.0 * PicturesOf(folder_ / "track.mpg", "mpeg1video").size() / seconds,
              1'150'000 * 1.01 + 327'680 / seconds);
}

// A slow pan over a detailed picture is coded as finely as the disc's rate and buffer allow: within half a dB
// of ffmpeg's pictures at the same rate on a Video CD, and within 1 dB on a Super Video CD, though ffmpeg's
// groups are open and ours closed.
TEST_F(CommandTest, APanOverADetailedPictureIsCodedAsFinelyAsTheDiscsRateAllows) {
    struct Case {
        std::string type, size, aspect, target, track;
        double limit;
    };
    const Case cases[] = {
        {"vcd", "352:288", "12/11", "-target pal-vcd -bf 2", "MPEGAV/AVSEQ01.DAT", 0.5},
        {"svcd", "480:576", "8/5", "-target pal-svcd -bf 2 -b:v 2000k -maxrate 2400k", "MPEG2/AVSEQ01.MPG",
         1.0},
    };
    const std::string photo = CachedMedia(
        "vcd_detailed_photo.png",
        "-f lavfi -i mandelbrot=s=1200x675:start_scale=0.02:start_x=-0.7436:start_y=0.1318:inner=period,"
        "trim=end_frame=1,noise=alls=8:allf=u,gblur=sigma=1.1 -frames:v 1");
    // The luma PSNR of a film's pictures against its source's, paired by number.
    const auto psnr = [&](const std::string& film, const std::string& source) {
        const std::string found =
            Shell("ffmpeg -nostdin -i " + film + " -i " + source +
                  " -lavfi '[0:v]setsar=1,setpts=PTS-STARTPTS[a];[1:v]setsar=1,setpts=PTS-STARTPTS[b];"
                  "[a][b]psnr=shortest=1' -f null - 2>&1 | grep -o 'PSNR y:[0-9.]*'");
        double y = 0;
        EXPECT_EQ(std::sscanf(found.c_str(), "PSNR y:%lf", &y), 1) << found;
        return y;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string stem = c.type + "_pan";
        CopyOfMedia(folder_, stem + ".mkv",
                    "-loop 1 -framerate 25 -i " + Quoted(photo) +
                        " -f lavfi -i sine=sample_rate=44100:d=6 -vf \"crop=" + c.size +
                        ":x='300+n*2':y=40,setsar=" + c.aspect +
                        ",format=yuv420p\" -t 6 -c:v ffv1 -c:a pcm_s16le");
        Succeed("add --type " + c.type + " " + stem + ".zr " + stem + ".mkv");
        Succeed("build " + stem + ".zr -o " + stem + ".cue");
        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        WriteFile(folder_ / (stem + ".mpg"), disc.FileData(c.track));
        const std::string theirs = stem + "_ffmpeg.mpg";
        Shell("ffmpeg -nostdin -v error -i " + stem + ".mkv -an " + c.target + " -aspect 4:3 " + theirs);
        EXPECT_GE(psnr(stem + ".mpg", stem + ".mkv"), psnr(theirs, stem + ".mkv") - c.limit);
    }
}

// However many titles `add` takes, the default menu leads to each of them: a menu holds 36 buttons, and more
// titles share pages that lead to one another.
TEST_F(VideoCDTrack, EveryTitleIsReachedFromTheDefaultMenu) {
    struct Case {
        std::string type, target, picture;
        unsigned titles;
    };
    const std::vector<Case> cases = {
        {"vcd", "pal-vcd", "352x288:rate=25", 98},
        {"svcd", "ntsc-svcd", "480x480:rate=30000/1001", 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " of " + std::to_string(c.titles));
        const std::string clip = c.type + "_title.mpg";
        CopyOfMedia(folder_, clip,
                    "-f lavfi -i testsrc=size=" + c.picture +
                        ":d=1 -f lavfi -i sine=sample_rate=44100:d=1 -ac 2 -aspect 4:3 -target " + c.target);
        const std::string project = c.type + ".zr";
        Succeed("add --type " + c.type + " " + project + " " + clip);
        for (unsigned title = 1; title < c.titles; ++title) Succeed("add " + project + " " + clip);
        Succeed("build " + project + " -o " + c.type + ".cue");

        const vcdcheck::CDImage disc(ReadFile(folder_ / (c.type + ".bin")));
        EXPECT_EQ(MPEGTrackLengths(CDInfo(c.type + ".cue")).size(), c.titles);
        const vcdcheck::Lot lot = DiscLot(disc, c.type);
        const vcdcheck::Psd psd = DiscPsd(disc, c.type);

        // From the first list, by the keys and selections of the menus, to every track.
        std::set<std::uint16_t> seen;
        std::vector<std::uint16_t> due = {lot.at(1)};
        std::set<unsigned> tracks;
        while (!due.empty()) {
            const std::uint16_t offset = due.back();
            due.pop_back();
            if (offset == vcdcheck::kNoOffset || !seen.insert(offset).second) continue;
            if (const auto* menu = std::get_if<vcdcheck::SelectionList>(&psd.At(offset))) {
                // Every page is the default menu's, which waits for no one.
                EXPECT_EQ(menu->timeout_wait, 0u) << offset;
                due.insert(due.end(), menu->selections.begin(), menu->selections.end());
                due.insert(due.end(), {menu->next, menu->previous});
            } else if (const auto* list = std::get_if<vcdcheck::PlayList>(&psd.At(offset))) {
                for (const unsigned item : list->items) {
                    const vcdcheck::PlayItem played = vcdcheck::DecodePlayItem(item);
                    if (played.kind == vcdcheck::PlayItem::Kind::Track) tracks.insert(played.number);
                }
            }
        }
        EXPECT_EQ(tracks.size(), c.titles);
        if (!tracks.empty()) {
            EXPECT_EQ(*tracks.begin(), 2u);
            EXPECT_EQ(*tracks.rbegin(), c.titles + 1);
        }
        if (c.titles == 98) {
            ExpectFailure("add " + project + " " + clip,
                          "The maximum number of titles has been reached: a Video CD holds 98");
        }
    }
}

// An entry starts at the picture that opens a group of pictures, the one presented nearest to its chapter's
// time, and its sector holds the group's sequence header and time stamps; chapters as dense as the groups fit
// a stream of the disc's full rate. The user hears of a chapter that moves by more than half a second.
/// Every `step` seconds up to `seconds`, after 0.
std::vector<double> EveryStep(double step, double seconds) {
    std::vector<double> times;
    for (int k = 1; k * step < seconds; ++k) times.push_back(k * step);
    return times;
}

// A chapter at every group of pictures of a film at the disc's full rate, whose groups open with large
// pictures, builds at once with the film's own pictures: the padding that would begin each entry's sector
// with its group is left out where the video cannot pay for it.
TEST_F(VideoCDTrack, EachEntryStartsAtTheGroupOfPicturesNearestItsChapter) {
    // Groups of 18 pictures at 29.97 a second start every 0.6006 s, and of 15 at 25 every 0.6 s.
    constexpr double kNTSCGroup = 0.6006, kPALGroup = 0.6;
    struct Case {
        std::string stem;
        int seconds;
        std::vector<double> chapters;
        double group = kNTSCGroup;
        std::string pictures = "-f lavfi -i testsrc=size=352x240:rate=30000/1001";
        std::string target = "ntsc-vcd";
    };
    // A slow pan over a detailed picture: every group opens with a picture of many sectors.
    const std::string photo =
        CachedMedia("vcd_pan_photo.png", "-f lavfi -i mandelbrot=s=1024x768 -frames:v 1");
    const auto pan = [&](const std::string& rate, const std::string& scaled, const std::string& frame) {
        return "-loop 1 -framerate " + rate + " -i " + Quoted(photo) + " -vf \"scale=" + scaled +
               ",crop=" + frame + ":x='t*8':y=78\"";
    };
    const std::vector<Case> cases = {
        {"ntsc3", 16, {5, 10, 15}},
        {"ntsc_dense", 60, EveryStep(0.7, 59)},
        {"ntsc_pan", 40, EveryStep(kNTSCGroup, 39.5), kNTSCGroup, pan("30000/1001", "704:396", "352:240")},
        {"pal_pan", 40, EveryStep(kPALGroup, 39.5), kPALGroup, pan("25", "704:480", "352:288"), "pal-vcd"},
    };
    for (const Case& c : cases) {
        const std::string& stem = c.stem;
        SCOPED_TRACE(stem);
        CopyOfMedia(folder_, stem + ".mpg",
                    "-f lavfi -i sine=sample_rate=44100 " + c.pictures + " -t " + std::to_string(c.seconds) +
                        " -ac 2 -aspect 4:3 -target " + c.target);
        std::string chapters;
        for (const double time : c.chapters) chapters += (chapters.empty() ? "" : ",") + std::to_string(time);
        const std::string added =
            Succeed("add --type vcd " + stem + ".zr " + stem + ".mpg --chapters " + chapters);
        EXPECT_THAT(added, testing::Not(HasSubstr("moves to")));
        EXPECT_THAT(added, testing::Not(HasSubstr("(transcoded)")));
        EXPECT_THAT(Succeed("build " + stem + ".zr -o " + stem + ".cue"),
                    testing::Not(HasSubstr("encoded again")));

        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        const Bytes track = disc.FileData("MPEGAV/AVSEQ01.DAT");
        const std::vector<vcdcheck::Pack> packs = vcdcheck::ReadPacks(track);
        const std::uint32_t first_lbn = disc.Files().at("MPEGAV/AVSEQ01.DAT").lbn;
        const vcdcheck::Entries entries = vcdcheck::ReadEntries(disc.FileData("VCD/ENTRIES.VCD"));
        ASSERT_EQ(entries.entries.size(), c.chapters.size() + 1);
        std::optional<std::uint32_t> first_pts;
        for (std::size_t k = 0; k < entries.entries.size(); ++k) {
            const std::size_t index = entries.entries[k].position.Sectors() - 150 - first_lbn;
            ASSERT_LT(index, packs.size());
            const vcdcheck::Packet* video = vcdcheck::FirstVideoPacket(packs[index]);
            ASSERT_TRUE(video && video->pts) << index;
            const auto payload =
                track.begin() + static_cast<std::ptrdiff_t>(index * 2324 + video->payload_offset);
            const Bytes sequence_header = FromHex("00 00 01 B3");
            EXPECT_NE(std::search(payload, payload + static_cast<std::ptrdiff_t>(video->payload_size),
                                  sequence_header.begin(), sequence_header.end()),
                      payload + static_cast<std::ptrdiff_t>(video->payload_size))
                << k;
            if (!first_pts) first_pts = video->pts;
            const double time = k == 0 ? 0 : c.chapters[k - 1];
            EXPECT_NEAR((*video->pts - *first_pts) / 90'000.0, std::round(time / c.group) * c.group, 0.01)
                << k;
        }
        WriteFile(folder_ / "track.mpg", track);
        EXPECT_TRUE(PicturesOf(folder_ / "track.mpg", "mpeg1video") ==
                    PicturesOf(folder_ / (stem + ".mpg"), "mpeg1video"));
    }

    CopyOfMedia(folder_, "long_groups.mpg",
                "-f lavfi -i testsrc=size=352x288:rate=25:d=8 -f lavfi -i sine=sample_rate=44100:d=8 -ac 2 "
                "-aspect 4:3 -target pal-vcd -g 50");
    const std::string added = Succeed("add --type vcd long.zr long_groups.mpg --chapters 0:04.3,0:05.2");
    EXPECT_THAT(added, HasSubstr("long_groups.mpg: the chapter at 0:00:05.20 moves to 0:00:06.00, where the "
                                 "nearest group of pictures starts\n"));
    EXPECT_THAT(added, testing::Not(HasSubstr("0:00:04.30")));
}

// A picture becomes what the disc's player holds as a still: a segment item of the disc's own still, MPEG-1
// of 352 lines across on a Video CD (whose pictures are all 4:3, so a wide one is banded) and MPEG-2 of 480
// on a Super Video CD. Its list holds it for as long as the sound beside it plays, or for ever.
TEST_F(VideoCDTrack, AStillIsASegmentItemHeldForItsSoundOrForEver) {
    struct Case {
        std::string type, picture;
        bool sound;
        std::string line, probed;
        bool letterboxed;
    };
    const std::vector<Case> cases = {
        {"vcd", "640x480", false, "MPEG-1 352x240 NTSC 4:3", "mpeg1video,352,240", false},
        {"vcd", "640x480", true, "MPEG-1 352x240 NTSC 4:3", "mpeg1video,352,240", false},
        {"vcd", "1280x720", false, "MPEG-1 352x240 NTSC 4:3", "mpeg1video,352,240", true},
        {"svcd", "640x480", true, "MPEG-2 480x480 NTSC 4:3", "mpeg2video,480,480", false},
        {"svcd", "1280x720", false, "MPEG-2 480x480 NTSC 16:9", "mpeg2video,480,480", false},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        const std::string stem = "still" + std::to_string(index);
        SCOPED_TRACE(c.type + " " + c.picture + (c.sound ? " with sound" : ""));
        Shell("ffmpeg -v error -f lavfi -i testsrc=size=" + c.picture + " -frames:v 1 " + stem + ".png");
        std::string sound;
        if (c.sound) {
            Shell("ffmpeg -v error -f lavfi -i sine=sample_rate=44100:d=3 -c:a libmp3lame " + stem + ".mp3");
            sound = " " + stem + ".mp3";
        }
        EXPECT_THAT(Succeed("add --type " + c.type + " " + stem + ".zr " + stem + ".png" + sound),
                    HasSubstr(stem + ".png: video, " + c.line + ", 0:00:00.03 (transcoded)"));
        Succeed("build " + stem + ".zr -o " + stem + ".cue");

        // The title's list plays one segment item; the default menu, a still of its own, is another.
        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        const vcdcheck::Psd psd = DiscPsd(disc, c.type);
        std::vector<std::pair<unsigned, unsigned>> stills;
        for (const auto& [offset, descriptor] : psd.descriptors) {
            const auto* list = std::get_if<vcdcheck::PlayList>(&descriptor);
            if (!list || list->items.size() != 1) continue;
            const vcdcheck::PlayItem played = vcdcheck::DecodePlayItem(list->items[0]);
            if (played.kind == vcdcheck::PlayItem::Kind::Segment)
                stills.emplace_back(played.number, list->item_wait);
        }
        ASSERT_EQ(stills.size(), 1u);
        EXPECT_EQ(stills[0].second, c.sound ? 0u : 255u);

        // Each item here is shorter than a segment of the disc, so the segment's number is the file's.
        char name[32];
        std::snprintf(name, sizeof name, "SEGMENT/ITEM%04u%s", stills[0].first,
                      c.type == "svcd" ? ".MPG" : ".DAT");
        const Bytes item = disc.FileData(name);
        WriteFile(folder_ / "item.mpg", item);
        EXPECT_THAT(
            Shell("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 item.mpg"),
            HasSubstr(c.probed));
        // The picture's top lines: black only where a wide picture is banded into a 4:3 frame.
        const Bytes picture = FfmpegOutput(folder_ / "item.mpg", "-frames:v 1 -f rawvideo -pix_fmt gray");
        const std::size_t width = c.type == "svcd" ? 480 : 352, line = 8;
        ASSERT_GT(picture.size(), width * (line + 1));
        unsigned brightest = 0;
        for (std::size_t x = width / 8; x < width * 7 / 8; ++x)
            brightest = std::max<unsigned>(brightest, picture[line * width + x]);
        EXPECT_EQ(brightest < 40, c.letterboxed) << brightest;

        bool heard = false;
        for (const vcdcheck::Pack& pack : vcdcheck::ReadPacks(item)) {
            for (const vcdcheck::Packet& packet : pack.packets) heard = heard || packet.stream_id == 0xC0;
        }
        EXPECT_EQ(heard, c.sound);
    }
}

/// The number that each picture of `path` shows in six bars, lowest bit at the left.
std::vector<int> BarNumbers(const std::string& path) {
    const Bytes bars = FfmpegOutput(path, "-vf scale=6:1:flags=area -f rawvideo -pix_fmt gray");
    std::vector<int> numbers;
    for (std::size_t at = 0; at + 6 <= bars.size(); at += 6) {
        int number = 0;
        for (std::size_t bit = 0; bit < 6; ++bit) number |= (bars[at + bit] > 128 ? 1 : 0) << bit;
        numbers.push_back(number);
    }
    return numbers;
}

// MPEG-1 has no pulldown, and a Video CD plays 29.97 pictures a second: a film at 23.976 or 24 plays there at
// its own length, every picture shown in turn and one in four of them twice.
TEST_F(VideoCDTrack, AFilmPlaysAtItsOwnLength) {
    for (const std::string rate : {"24000/1001", "24"}) {
        SCOPED_TRACE(rate);
        const std::string stem = rate == "24" ? "film24" : "film23";
        // Each picture shows its number in six bars.
        CopyOfMedia(
            folder_, stem + ".mp4",
            "-f lavfi -i \"nullsrc=size=384x240:rate=" + rate +
                ":d=2,geq=lum='16+219*mod(floor(N/pow(2,floor(X*6/W))),2)':cb=128:cr=128\" "
                "-f lavfi -i sine=sample_rate=48000:d=2 -c:v libx264 -preset veryfast -pix_fmt yuv420p "
                "-c:a aac");
        const std::string added = Succeed("add --type vcd " + stem + ".zr " + stem + ".mp4");
        EXPECT_THAT(added, HasSubstr(stem + ".mp4: video, MPEG-1 352x240 NTSC 4:3, 0:00:02.0"));
        EXPECT_THAT(added, testing::ContainsRegex("video, [^\n]*\\(transcoded\\)"));
        Succeed("build " + stem + ".zr -o " + stem + ".cue");

        const vcdcheck::CDImage disc(ReadFile(folder_ / (stem + ".bin")));
        const Bytes track = disc.FileData("MPEGAV/AVSEQ01.DAT");
        std::size_t end_codes = 0;
        for (const vcdcheck::Pack& pack : vcdcheck::ReadPacks(track)) end_codes += pack.end_codes;
        EXPECT_EQ(end_codes, 1u);
        WriteFile(folder_ / "track.mpg", track);
        EXPECT_EQ(Shell("ffprobe -v error -select_streams v -show_entries stream=r_frame_rate -of csv=p=0 "
                        "track.mpg"),
                  "30000/1001\n");

        const std::vector<int> source = BarNumbers(folder_ / (stem + ".mp4"));
        const std::vector<int> shown = BarNumbers(folder_ / "track.mpg");
        ASSERT_GE(source.size(), 47u);
        // Five pictures for four, so the film lasts as long as it did.
        EXPECT_NEAR(static_cast<double>(shown.size()),
                    source.size() * (rate == "24" ? 30000.0 / 1001 / 24 : 1.25), 2.5);
        std::map<int, int> times_shown;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            ++times_shown[shown[k]];
            if (k > 0) {
                EXPECT_TRUE(shown[k] == shown[k - 1] || shown[k] == shown[k - 1] + 1) << k;
            }
        }
        // None is left out, and none but the first is held for more than two.
        EXPECT_GE(times_shown.size(), source.size() - 1);
        for (const auto& [number, count] : times_shown) {
            if (number != shown.front()) {
                EXPECT_LE(count, 2) << number;
            }
        }
    }
}

// A project without menus gets the default menu: a black still with one button for each title, whose lists
// play the titles in turn.
class DefaultMenuDisc : public CommandTest {
protected:
    void Make(const std::string& type, const std::string& size, const std::string& rate,
              const std::string& target) {
        for (const auto& [name, seconds] : {std::pair{"a.mpg", 20}, std::pair{"b.mpg", 12}}) {
            const std::string length = ":d=" + std::to_string(seconds);
            CopyOfMedia(folder_, "default_menu_stereo_" + type + "_" + name,
                        "-f lavfi -i testsrc=size=" + size + ":rate=" + rate + length +
                            " -f lavfi -i sine=sample_rate=44100" + length + " -ac 2 -aspect 4:3 -target " +
                            target);
            std::filesystem::rename(folder_ / ("default_menu_stereo_" + type + "_" + name), folder_ / name);
        }
        // Streams that the disc may hold are taken as they are.
        EXPECT_THAT(Succeed("add --type " + type + " disc.zr a.mpg --chapters 0:10"),
                    testing::Not(HasSubstr("(transcoded)")));
        EXPECT_THAT(Succeed("add disc.zr b.mpg"), testing::Not(HasSubstr("(transcoded)")));
    }

    void ExpectTheDisc(const std::string& info_folder, const std::string& mpeg_folder,
                       const std::string& kind) {
        const std::string project = Shell("cksum disc.zr");
        const std::string built = Succeed("build disc.zr -o disc.cue");
        EXPECT_THAT(built, HasSubstr(folder_ / "disc.bin"));
        EXPECT_THAT(built, testing::Not(HasSubstr("Warning")));
        EXPECT_EQ(Shell("cksum disc.zr"), project);
        const vcdcheck::CDImage disc(ReadFile(folder_ / "disc.bin"));
        const std::string report =
            Shell("cd-info --no-header --no-device-info --iso9660 --cue-file=disc.cue 2>&1");
        EXPECT_THAT(report, HasSubstr(kind));
        // The project file's name, as on a disc that a recorder writes.
        EXPECT_THAT(report, HasSubstr("Volume     : DISC\n"));
        EXPECT_THAT(report, HasSubstr("  3: "));

        // The tracks play as their sources did.
        for (const char* name : {"AVSEQ01", "AVSEQ02"}) {
            const std::string path = mpeg_folder + "/" + name + (mpeg_folder == "MPEG2" ? ".MPG" : ".DAT");
            WriteFile(folder_ / "track.mpg", disc.FileData(path));
            EXPECT_EQ(Shell("ffmpeg -v error -i track.mpg -f null - 2>&1"), "") << path;
            EXPECT_THAT(Shell("ffprobe -v error -show_entries stream=codec_name -of csv track.mpg"),
                        HasSubstr(mpeg_folder == "MPEG2" ? "mpeg2video" : "mpeg1video"));
        }

        // The menu waits for no one: its timeout plays the first title, and each title leads to the next.
        const std::string extension = info_folder == "SVCD" ? ".SVD" : ".VCD";
        const vcdcheck::Info info = vcdcheck::ReadInfo(disc.FileData(info_folder + "/INFO" + extension));
        EXPECT_EQ(info.max_list_id, 3u);
        EXPECT_EQ(vcdcheck::ReadEntries(disc.FileData(info_folder + "/ENTRIES" + extension)).entries.size(),
                  3u);
        const vcdcheck::Lot lot = vcdcheck::ReadLot(disc.FileData(info_folder + "/LOT" + extension));
        // A Super Video CD's menu list carries the areas of its buttons, as PSD_X.VCD's does.
        const std::uint16_t first = info_folder == "SVCD" ? 6 : 3, second = first + 2;
        EXPECT_EQ(std::vector(lot.begin() + 1, lot.begin() + 4),
                  (std::vector<std::uint16_t>{0, first, second}));
        const vcdcheck::Psd psd = vcdcheck::ReadPsd(
            disc.FileData(info_folder + "/PSD" + extension), lot, info.max_list_id,
            info_folder == "SVCD" ? vcdcheck::DiscKind::SuperVideoCD : vcdcheck::DiscKind::VideoCD, false);
        const vcdcheck::SelectionList& menu = psd.SelectionListAt(0);
        EXPECT_EQ(menu.timeout_wait, 0u);
        EXPECT_EQ(menu.timeout, first);
        EXPECT_EQ(menu.selections, (std::vector<std::uint16_t>{first, second}));
        EXPECT_EQ(psd.PlayListAt(first).items, std::vector<unsigned>{2});
        EXPECT_EQ(psd.PlayListAt(second).items, std::vector<unsigned>{3});

        // A folder build holds the image's files; a second build gives the same files.
        Succeed("build disc.zr -o out");
        std::size_t compared = 0;
        for (const auto& [path, file] : disc.Files()) {
            if (file.directory) continue;
            EXPECT_TRUE(ReadFile(folder_ / ("out/" + path)) == disc.FileData(path)) << path;
            ++compared;
        }
        EXPECT_GT(compared, 6u);
        Succeed("build disc.zr -o again.cue");
        const vcdcheck::CDImage again(ReadFile(folder_ / "again.bin"));
        for (const auto& [path, file] : disc.Files()) {
            if (file.directory) continue;
            EXPECT_TRUE(again.FileData(path) == disc.FileData(path)) << path;
        }
    }
};

TEST_F(DefaultMenuDisc, OfAVideoCD) {
    Make("vcd", "352x288", "25", "pal-vcd");
    ExpectTheDisc("VCD", "MPEGAV", "XA sectors   Video CD");
    const vcdcheck::CDImage disc(ReadFile(folder_ / "disc.bin"));
    EXPECT_EQ(disc.FileData("VCD/PSD.VCD").size(), 64u);
    EXPECT_EQ(disc.FileData("EXT/PSD_X.VCD").size(), 88u);
}

// An 80-minute CD-R's lead-out starts at 79:59:74 at the latest, 150 sectors after the image's last.
TEST_F(DefaultMenuDisc, WarnsOfAnImagePastAnEightyMinuteCD) {
    Make("vcd", "352x288", "25", "pal-vcd");
    const authoring::Project project(FileSpec(folder_ / "disc.zr"), authoring::Project::IfMissing::Fail);
    constexpr std::uint64_t kSectors = 359'849;
    EXPECT_EQ(authoring::OverCapacityWarning(project.Root(), kSectors * 2352), "");
    EXPECT_THAT(authoring::OverCapacityWarning(project.Root(), kSectors * 2352 + 1),
                HasSubstr("359850 sectors, more than the 359849 of an 80-minute CD-R"));
}

// Past 99:59:74 a CD's addresses wrap: a disc that would last longer is refused before anything is written,
// by its length and the limit. Two titles of a film of 51 minutes of black at a low rate are such a disc,
// which its build plans without writing a sector.
TEST_F(CommandTest, AVideoCDPastTheLastAddressOfACDIsRefusedBeforeAnythingIsWritten) {
    CopyOfMedia(folder_, "long.mpg",
                "-f lavfi -i color=black:s=352x240:r=30000/1001:d=3060 -an -f mpeg -c:v mpeg1video -b:v 40k "
                "-maxrate 1150k -bufsize 327680 -g 18 -aspect 4:3");
    Succeed("add --type vcd long.zr long.mpg");
    Succeed("add long.zr long.mpg");
    for (const std::string output : {"long.cue", "folder"}) {
        ExpectFailure("build long.zr -o " + output,
                      folder_ / "long.zr" +
                          ": Insufficient Space: the disc would last 102:13:43 (459868 sectors), past the "
                          "99:59:74 (449849) that a CD can address\n");
    }
}

TEST_F(DefaultMenuDisc, OfASuperVideoCD) {
    Make("svcd", "480x480", "30000/1001", "ntsc-svcd");
    ExpectTheDisc("SVCD", "MPEG2", "Super Video CD (SVCD) or Chaoji Video CD (CVD)");
}

}  // namespace
