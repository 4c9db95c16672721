#include <algorithm>
#include <map>
#include <sstream>

#include <gmock/gmock.h>

#include "dvd/navigation/commands/command_makers.h"
#include "e2e/command.h"
#include "model/project/navigation/command_editor.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/files.h"
#include "support/media.h"
#include "support/menu_cells.h"
#include "support/vob_checker.h"

namespace {

using namespace test;
using testing::HasSubstr;

class PlayCommandTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "a.mpg");
        Succeed("add film.zr a.mpg");
    }

    TempDir kept_;
};

TEST_F(PlayCommandTest, AWrongKeyOrTimeIsWrongUsageBeforeAnythingPlays) {
    struct Case {
        const char* arguments;
        const char* line;
    };
    for (const Case& c :
         {Case{"--keys next,fly", "deduva: Unknown key: fly\n"},
          Case{"--keys button=x", "deduva: Unknown key: button=x\n"},
          Case{"--keys audio=8", "deduva: Unknown key: audio=8\n"},
          Case{"--keys play,,stop", "deduva: --keys: A key is missing between two commas or at an end\n"},
          Case{"--until 1:7x", "deduva: --until: '1:7x' is not seconds, M:SS or H:MM:SS\n"},
          Case{"--until ''", "deduva: --until: '' is not seconds, M:SS or H:MM:SS\n"},
          Case{"--png ''", "deduva: A file name is empty\n"}}) {
        SCOPED_TRACE(c.arguments);
        const std::string before = Snapshot();
        const ShellResult result = RunDeduva(folder_, std::string("play film.zr ") + c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.line);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(PlayCommandTest, AMissingProjectFailsWithOneLine) {
    const ShellResult result = RunDeduva(folder_, "play none.zr");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, testing::MatchesRegex("deduva: [^\n]*none.zr[^\n]*\n"));
}

// A subpicture change restarts the cell at once, within the key's press.
TEST_F(PlayCommandTest, AKeyThatRestartsTheCellIsFollowedByItsStart) {
    const std::string out = Succeed("play film.zr --keys subtitle=0");
    EXPECT_THAT(out, HasSubstr("\n0.060 key subtitle=0\n0.060 title vts=1 title=1 pgc=1 chapter=1 program=1 "
                               "cell=1 button=1 sprm2=126\n"));
}

TEST_F(PlayCommandTest, RunsAtOnceOnOneProjectLeaveItAsItWas) {
    Succeed("menu film.zr");
    const std::string before = Snapshot();
    const std::string play = Quoted(BuildPath("bin/deduva")) + " play film.zr --keys enter --until 1";
    // Each run that fails says so, with what it wrote to its error output.
    const std::string failures =
        Shell("for round in $(seq 20); do for run in 1 2 3 4; do (err=$(" + play +
              " 2>&1 >/dev/null) || printf 'failed with %d: %s\\n' $? \"$err\") & done; wait; done");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(Snapshot(), before);
}

// A play that fails once it has written pictures takes them back, and leaves the folder that was there as it
// was.
TEST_F(PlayCommandTest, APlayThatFailsTakesBackThePicturesThatItWrote) {
    Shell("mkdir -p kept/002.png && echo mine > kept/001.txt");
    const std::string before = Snapshot();
    const ShellResult result = RunDeduva(folder_, "play film.zr --keys pause --until 2 --png kept");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.out, testing::EndsWith(" png=001.png\n"));
    EXPECT_EQ(result.err, "deduva: " + (folder_ / "kept/002.png") + ": Is a directory\n");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PlayCommandTest, AMissingMediumFailsAsTheBuildDoes) {
    Shell("mv a.mpg gone.mpg");
    const ShellResult built = RunDeduva(folder_, "build film.zr -o film.iso");
    ASSERT_THAT(built.err, testing::EndsWith("/a.mpg: File not found\n"));
    ExpectFailure("play film.zr", "/a.mpg: File not found");
    EXPECT_EQ(RunDeduva(folder_, "play film.zr").err, built.err);
}

// The files that the project made of its media are named when gone, as the media are: those that a build
// makes again only where the build cannot.
TEST_F(PlayCommandTest, AMissingFileOfTheProjectIsNamedAsTheBuildNamesAMedium) {
    Shell("ffmpeg -v error -f lavfi -i testsrc=s=720x480 -frames:v 1 still.png");
    Succeed("add film.zr still.png");
    Succeed("menu film.zr");
    Shell("cp -r . " + Quoted(kept_ / "project"));
    const struct {
        std::string file;
        bool built;
    } cases[] = {
        {Shell("ls Sources/Menus/Video_*.mpg | tr -d '\\n'"), true},
        {"Sources/Transcodes/still_png/still_png.m2v", false},
        {"Sources/Transcodes/still_png/still_png.ses", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Shell("rm -rf ./* && cp -r " + Quoted(kept_ / "project") + "/. . && rm " + Quoted(c.file));
        ExpectFailure("play film.zr", "deduva: " + (folder_ / c.file) + ": File not found");
        const ShellResult built = RunDeduva(folder_, "build film.zr -o film.iso");
        EXPECT_EQ(built.status, c.built ? 0 : 1);
        if (!c.built) {
            EXPECT_EQ(built.err, "deduva: " + (folder_ / c.file) + ": File not found\n");
        }
    }
    // A project moved elsewhere without its session's file, whose reference to it holds no whole path to
    // where it was seen, names it where the reference's own path leads.
    const std::string session = "Sources/Transcodes/still_png/still_png.ses";
    Shell("rm -rf ./* && cp -r " + Quoted(kept_ / "project") + "/. .");
    std::string text = Succeed("dump film.zr");
    const std::string full_path = "FullPathName = \"" + (folder_ / session) + "\";";
    ASSERT_NE(text.find(full_path), std::string::npos);
    const TempDir elsewhere;
    WriteFile(elsewhere / "film.zr",
              text.replace(text.find(full_path), full_path.size(), "FullPathName = \"\";"));
    const std::string missing = "deduva: " + (elsewhere / session) + ": File not found";
    ExpectFailure("play " + Quoted(elsewhere / "film.zr"), missing);
    ExpectFailure("build " + Quoted(elsewhere / "film.zr") + " -o film.iso", missing);
}

// The picture of every menu is needed, not only of the one that play starts in: the chapter page too.
TEST_F(PlayCommandTest, TheMissingPictureOfAnyMenuIsNamed) {
    Succeed("add chapters.zr a.mpg --chapters 1");
    Succeed("menu chapters.zr");
    Shell("cp -r . " + Quoted(kept_ / "project"));
    const std::string pictures = Shell("cd Sources/Menus && ls Video_*.mpg");
    ASSERT_EQ(std::ranges::count(pictures, '\n'), 2) << pictures;
    std::istringstream names(pictures);
    for (std::string name; std::getline(names, name);) {
        SCOPED_TRACE(name);
        const std::string file = "Sources/Menus/" + name;
        Shell("rm -rf ./* && cp -r " + Quoted(kept_ / "project") + "/. . && rm " + Quoted(file));
        ExpectFailure("play chapters.zr --keys enter", "deduva: " + (folder_ / file) + ": File not found");
    }
}

// Menus entered from First Play, from another menu and from one that moves show their pictures, not black.
TEST_F(PlayCommandTest, PicturesOfMenusShowTheMenus) {
    MakeClip(folder_, "b.mpg");
    Succeed("add chapters.zr a.mpg --chapters 1");
    Succeed("menu chapters.zr");
    Succeed("add moving.zr a.mpg --chapters 1");
    Succeed("menu moving.zr --background b.mpg");
    for (const char* project : {"chapters.zr", "moving.zr"}) {
        SCOPED_TRACE(project);
        const std::string folder = std::string(project) + ".png";
        const std::string out =
            Succeed(std::string("play ") + project + " --keys enter,return --until 1 --png " + folder);
        ASSERT_THAT(out, HasSubstr("pgc=4 menu=")) << out;
        const auto brightness = [&](int line) {
            return std::stod(Shell("convert " + folder + "/00" + std::to_string(line) +
                                   ".png -format '%[fx:mean]' info:"));
        };
        // The title menu, the chapter page that enter leads to, and the title menu again after return.
        for (const int line : {1, 3, 5}) EXPECT_GT(brightness(line), 0.1) << line;
    }
    EXPECT_NE(Shell("cmp -s chapters.zr.png/001.png chapters.zr.png/003.png || echo differ"), "");
}

// The first picture of a film or still, however it reaches the disc, shows as its own picture, as bright as
// it is: a Video CD's film is often a bare MPEG-1 stream, whose pictures its reader dates late.
TEST_F(PlayCommandTest, TheFirstPictureOfAVideoCDTitleIsItsOwn) {
    struct Case {
        const char* type;
        const char* name;
        const char* arguments;
    };
    const Case cases[] = {
        {"vcd", "ntsc.mp4", "-f lavfi -i testsrc=size=640x480:rate=30000/1001:d=2 -f lavfi -i sine=d=2"},
        {"vcd", "pal.m1v", "-f lavfi -i testsrc=size=352x288:rate=25:d=2 -c:v mpeg1video -f mpeg1video"},
        {"svcd", "ntsc.mp4", "-f lavfi -i testsrc=size=640x480:rate=30000/1001:d=2 -f lavfi -i sine=d=2"},
        {"dvd", "pal.m1v", "-f lavfi -i testsrc=size=352x288:rate=25:d=2 -c:v mpeg1video -f mpeg1video"},
        // A still of a Video CD plays as a slide.
        {"vcd", "still.png", "-f lavfi -i testsrc=size=640x480 -frames:v 1"},
        {"svcd", "still.png", "-f lavfi -i testsrc=size=640x480 -frames:v 1"},
    };
    const auto mean = [&](const std::string& picture) {
        return std::stod(Shell("convert " + picture + " -format '%[fx:mean]' info:"));
    };
    for (const Case& c : cases) {
        const std::string stem = std::string(c.type) + "_" + c.name;
        SCOPED_TRACE(stem);
        CopyOfMedia(folder_, c.name, c.arguments);
        Shell("ffmpeg -v error -i " + std::string(c.name) + " -frames:v 1 -y " + stem + ".png");
        Succeed("add --type " + std::string(c.type) + " " + stem + ".zr " + c.name);
        Succeed("play " + stem + ".zr --until 0.2 --png " + stem);
        // A picture encoded again for its disc may be framed a little narrower.
        EXPECT_NEAR(mean(stem + "/001.png"), mean(stem + ".png"), 0.06);
    }
}

TEST(PlayCommand, ACommandProgramThatLoopsFailsWithItsLine) {
    AuthoredProject project;
    const PGCEditor title = project.AddTitle();
    SetGoToCommand(title.GetPreCommandArray().Insert(0), 0);
    project.Save();
    const ShellResult result = RunDeduva(project.Folder(), "play film.zr");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "deduva: " + (project.Folder() / "film.zr") + ": Navigation commands loop without end\n");
}

// A 16:9 menu shows as a 4:3 television shows the disc: its picture letterboxed into the middle three
// quarters of the lines, and the selected button's highlight in the rows that the disc's letterbox
// buttons and subpicture give it.
TEST_F(PlayCommandTest, AWideMenuShowsLetterboxedWithItsHighlightWhereTheDiscPutsIt) {
    for (const bool pal : {false, true}) {
        SCOPED_TRACE(pal ? "PAL" : "NTSC");
        const std::string stem = pal ? "pal" : "ntsc";
        const int lines = pal ? 576 : 480;
        const int band = lines / 8;
        MakeClip(folder_, stem + ".mpg", {.pal = pal, .aspect = "16:9"});
        // Two titles, so that the title menu has two buttons.
        for (int title = 0; title < 2; ++title) Succeed("add " + stem + ".zr " + stem + ".mpg --chapters 1");
        Succeed("menu " + stem + ".zr");
        Succeed("build " + stem + ".zr -o " + stem);
        const vob::VOBSet menus = vob::ExpectSoundFolder(folder_ / (stem + "/VIDEO_TS")).at("VTS_01_0.VOB");
        // The title menu, which First Play shows: the first with buttons.
        const auto with_buttons = std::ranges::find_if(
            menus.vobs, [](const auto& vob) { return vob.second.vobus.front().pci.hli.hl_gi.btn_ns > 0; });
        ASSERT_NE(with_buttons, menus.vobs.end());
        const vob::VOB& menu = with_buttons->second;
        const hli_t& highlight = menu.vobus.front().pci.hli;
        ASSERT_EQ(highlight.hl_gi.btngr_ns, 2u);
        ASSERT_EQ(highlight.hl_gi.btngr2_dsp_ty, 2u);
        // With two groups, each has 18 buttons; the second is the letterbox one.
        const btni_t& letterboxed = highlight.btnit[18];
        const vob::Stream& spu = menu.streams.at(vob::kSubpicture + 2);
        const SubpictureUnit unit = ParseSubpictureUnit(std::span(spu.data).subspan(spu.units.at(0).begin));
        int first = -1;
        int last = -1;
        for (int y = int(letterboxed.y_start); y <= int(letterboxed.y_end); ++y) {
            const int row = y - unit.top;
            if (row < 0 || row >= int(unit.rows.size())) continue;
            for (int x = int(letterboxed.x_start); x <= int(letterboxed.x_end); ++x) {
                if (x < unit.left || x > unit.right || unit.rows[row][x - unit.left] == 0) continue;
                if (first < 0) first = y;
                last = y;
            }
        }
        ASSERT_GE(first, 0) << "the disc's letterbox subpicture shows nothing of button 1";

        Succeed("play " + stem + ".zr --keys button=2 --until 1 --png " + stem + ".png");
        const auto picture = [&](const std::string& file) {
            return FfmpegOutput(folder_ / (stem + ".png/" + file), "-pix_fmt rgb24 -f rawvideo");
        };
        const Bytes one = picture("001.png");
        const Bytes two = picture("002.png");
        ASSERT_EQ(one.size(), std::size_t(720) * lines * 3);
        ASSERT_EQ(two.size(), one.size());
        // Button 1's highlight is what changes in its rectangle when button 2 is selected instead.
        int lit_first = -1;
        int lit_last = -1;
        for (int y = 0; y < lines; ++y) {
            for (int x = int(letterboxed.x_start); x <= int(letterboxed.x_end); ++x) {
                const std::size_t at = (std::size_t(y) * 720 + x) * 3;
                if (std::equal(&one[at], &one[at + 3], &two[at])) continue;
                if (lit_first < 0) lit_first = y;
                lit_last = y;
            }
        }
        EXPECT_EQ((std::pair{lit_first, lit_last}), (std::pair{first, last}));

        // The picture fills the lines between two black bands, as ffmpeg letterboxes the menu's still.
        const std::string still_file = folder_ / (stem + ".m2v");
        WriteFile(still_file, menu.streams.at(vob::kVideo).data);
        const Bytes still =
            FfmpegOutput(still_file, "-frames:v 1 -vf scale=720:" + std::to_string(lines - 2 * band) +
                                         ",pad=720:" + std::to_string(lines) + ":0:" + std::to_string(band) +
                                         " -pix_fmt rgb24 -f rawvideo");
        ASSERT_EQ(still.size(), two.size());
        std::size_t near = 0;
        std::size_t black = 0;
        for (std::size_t at = 0; at < still.size(); at += 3) {
            const int y = int(at / 3 / 720);
            bool same = true;
            for (std::size_t c = 0; c < 3; ++c)
                same = same && std::abs(int{two[at + c]} - int{still[at + c]}) <= 6;
            near += same ? 1 : 0;
            if ((y < band || y >= lines - band) && two[at] + two[at + 1] + two[at + 2] == 0) ++black;
        }
        EXPECT_EQ(black, std::size_t(720) * 2 * band);
        EXPECT_GT(double(near) / double(still.size() / 3), 0.95);
    }
}

}  // namespace

// Two projects with menus in one folder, a film and its sequel, name their menus' files alike. Whatever order
// their menus are made in, each plays, renders and builds its own, as it does alone, and a play or a render
// leaves the folder as it was.
// Titles numbered in another order than their title sets are each played from their own title set, in their
// menus as in their titles, as the disc plays them.
TEST_F(PlayCommandTest, TitlesNumberedAgainstTheOrderOfTheirTitleSetsPlayTheirOwnPictures) {
    MakeClip(folder_, "b.mpg", {.seconds = 3, .aspect = "16:9"});
    Succeed("add film.zr b.mpg");
    Shell("cp film.zr menus.zr");
    Succeed("menu menus.zr");
    // What plays when: the time, the domain and the title set of each line.
    const auto shown = [](const std::string& play) {
        std::string lines;
        std::istringstream in(play);
        for (std::string line; std::getline(in, line);) {
            const std::size_t title = line.find(" title=");
            if (line.find(" vts=") != std::string::npos) lines += line.substr(0, title) + "\n";
        }
        return lines;
    };
    for (const std::string keys : {"", "down,enter,enter"}) {
        const std::string project = keys.empty() ? "film.zr" : "menus.zr";
        SCOPED_TRACE(project);
        const std::string play = " --until 8" + (keys.empty() ? std::string() : " --keys " + keys);
        const std::string in_order = Succeed("play " + project + play);
        const std::string text = Succeed("dump " + project);
        const std::size_t first = text.find("TitleOrderingNumber = 1;");
        ASSERT_NE(first, std::string::npos);
        WriteFile(folder_ / "reordered.zr", std::string(text).replace(first, 24, "TitleOrderingNumber = 3;"));
        const std::string reordered = Succeed("play reordered.zr" + play);
        EXPECT_THAT(reordered, HasSubstr(" title vts=2 title=1 "));
        EXPECT_EQ(shown(reordered), shown(in_order));
    }
}

TEST_F(PlayCommandTest, TwoProjectsWithMenusInOneFolderEachShowTheirOwnInAnyOrder) {
    struct Row {
        std::vector<std::string> menus;  ///< The projects in the order that their menus are made.
        std::vector<std::string> shown;  ///< And in that in which they are shown.
    };
    MakeClip(folder_, "film.mpg", {.seconds = 3});
    MakeClip(folder_, "sequel.mpg", {.pal = false, .seconds = 2});
    MakeClip(folder_, "wide.mpg", {.seconds = 2, .aspect = "16:9"});
    const auto make = [&](const std::string& folder, const std::string& stem) {
        Succeed("add " + folder + "/" + stem + ".zr " + folder + "/" + stem + ".mpg --chapters 1");
        Succeed("menu " + folder + "/" + stem + ".zr");
    };
    // What the project shows: its play, with its pictures, its title menu rendered, and its disc.
    const auto shown = [&](const std::string& folder, const std::string& stem) {
        SCOPED_TRACE(folder + "/" + stem);
        const std::string project = folder + "/" + stem + ".zr";
        const std::string out = folder + "/" + stem + ".shown";
        const std::string before = Snapshot();
        Succeed("play " + project + " --keys enter --until 2");
        Succeed("render " + project + " Cpgc -o " + folder + "/menu.bmp");
        Shell("rm " + folder + "/menu.bmp");
        EXPECT_EQ(Snapshot(), before);
        Shell("mkdir " + out);
        const std::string play = Succeed("play " + project + " --keys enter --until 2 --png " + out);
        Succeed("render " + project + " Cpgc -o " + out + "/menu.bmp");
        Succeed("build " + project + " -o " + out + "/disc");
        EXPECT_THAT(Shell("lsdvd " + out + "/disc 2>/dev/null"), HasSubstr("Chapters: 02"));
        DVDPlayer player(folder_ / (out + "/disc"));
        EXPECT_EQ(player.NextCell(), "menu");
        const std::string what = play + Shell("cd " + out + " && find . -type f -exec cksum {} + | sort");
        Shell("rm -r " + out);
        return what;
    };
    std::map<std::string, std::string> alone;
    for (const std::string stem : {"film", "sequel", "wide"}) {
        Shell("mkdir " + stem + " && cp " + stem + ".mpg " + stem);
        make(stem, stem);
        alone[stem] = shown(stem, stem);
    }
    for (const Row& row :
         {Row{{"film", "sequel"}, {"film", "sequel"}}, Row{{"sequel", "film"}, {"film", "sequel"}},
          Row{{"film", "wide"}, {"wide", "film"}}, Row{{"wide", "film"}, {"film", "wide"}}}) {
        SCOPED_TRACE("menus of " + row.menus[0] + " then " + row.menus[1]);
        Shell("rm -rf both && mkdir both && cp *.mpg both");
        for (const std::string& stem : row.menus) make("both", stem);
        for (const std::string& stem : row.shown) EXPECT_EQ(shown("both", stem), alone[stem]);
    }
}
