// Discs as VLC plays them by itself from the start, with its own navigation.

#include <algorithm>

#include <gmock/gmock.h>

#include "e2e/built_disc.h"
#include "e2e/command.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "support/authored_project.h"

namespace test {
namespace {

using testing::HasSubstr;

struct VLCRun {
    int status = 0;
    double played = 0;                   ///< Seconds of media time.
    std::vector<std::string> languages;  ///< Of the audio tracks, in the order of VLC's own numbers.
};

/// Plays the disc through libvlc, and waits at most a minute.
VLCRun PlayInVLC(const std::string& disc) {
    const ShellResult result = RunShell(Quoted(BuildPath("bin/vlc_play")) + " " + Quoted(disc) + " 60");
    VLCRun run{.status = result.status};
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("played ")) run.played = std::stod(line.substr(7));
        if (!line.starts_with("audio")) continue;
        std::istringstream words(line.substr(5));
        for (std::string language; words >> language;) run.languages.push_back(language);
    }
    return run;
}

struct Title {
    Clip clip;
    std::string chapters;  ///< As `add` takes them.
};

/// VLC marks the first packet of each stream after a cell starts as a break in the stream, and its AC-3
/// reader throws that packet away, with the frame that runs into it: two or three frames, up to 0.1 s, at
/// each cell.
constexpr double kLostAtCellStart = 0.1;

struct Disc {
    const char* name;
    std::vector<Title> titles;
    double seconds;  ///< That the titles last together.

    /// The sound that VLC plays lasts as long as the titles, less what it loses at each cell's start.
    double Tolerance() const {
        std::size_t cells = 0;
        for (const Title& title : titles) {
            const auto marks = 1 + std::ranges::count(title.chapters, ',');
            cells += static_cast<std::size_t>(marks) + 1;
        }
        return 0.05 + kLostAtCellStart * static_cast<double>(cells);
    }
};

void PrintTo(const Disc& disc, std::ostream* out) { *out << disc.name; }

class VLCPlays : public CommandTest, public testing::WithParamInterface<Disc> {};

TEST_P(VLCPlays, EveryTitleOnceAndExits) {
    const Disc& disc = GetParam();
    for (std::size_t index = 0; index < disc.titles.size(); ++index) {
        const std::string clip = "clip" + std::to_string(index) + ".mpg";
        MakeClip(folder_, clip, disc.titles[index].clip);
        Succeed("add disc.zr " + clip + " --chapters " + disc.titles[index].chapters);
    }
    Succeed("build disc.zr -o disc.iso");

    const VLCRun run = PlayInVLC(folder_ / "disc.iso");
    EXPECT_EQ(run.status, 0);
    // Never more than the disc holds.
    EXPECT_LE(run.played, disc.seconds + 0.05);
    EXPECT_GE(run.played, disc.seconds - disc.Tolerance());
}

/// `count` titles of 4 s with a chapter each; clips of one format share a title set, and a change of shape
/// starts another. A join that VLC does not follow costs it a second or more.
Disc TitlesOf(const char* name, int count, bool one_set) {
    Disc disc{name, {}, 4.0 * count};
    for (int index = 0; index < count; ++index) {
        const bool wide = one_set || index % 2 == 1;
        disc.titles.push_back({{.seconds = 4, .aspect = wide ? "16:9" : "4:3"}, "0:02"});
    }
    return disc;
}

// The demo, as `make demo` authors it.
INSTANTIATE_TEST_SUITE_P(
    Discs, VLCPlays,
    testing::Values(
        Disc{"Demo", {{{.seconds = 10}, "0:03,0:06"}, {{.seconds = 10}, "0:05"}}, 20},
        Disc{"OneTitle", {{{.seconds = 4}, "0:02"}}, 4},
        Disc{"TwoTitleSets", {{{.seconds = 3}, "0:01"}, {{.seconds = 3, .aspect = "16:9"}, "0:02"}}, 6},
        TitlesOf("TwoInOneSet", 2, true), TitlesOf("ThreeInOneSet", 3, true),
        TitlesOf("FiveInOneSet", 5, true), TitlesOf("ThreeSets", 3, false), TitlesOf("FiveSets", 5, false)),
    [](const auto& info) { return std::string(info.param.name); });

using VLCLists = BuiltDisc;

TEST_F(VLCLists, TheLanguagesOfTheAudioTracks) {
    const std::string tone = MakeTone(project_.Folder(), "tone.ac3");
    const PGCEditor title =
        project_.AddTitle(MakeClip(project_.Folder(), "video.mpg", {.audio = "-an"}), {tone, tone});
    const AudioSPUAttributeEditor audio = title.GetStreamAttributes().GetAudio();
    audio.SetStreamAttributes(0, {.type = 1, .specific_code = 0x6672});  // "fr"
    audio.SetStreamAttributes(1, {.type = 1, .specific_code = 0x6465});  // "de"
    Build();

    const VLCRun run = PlayInVLC(image_);
    EXPECT_EQ(run.status, 0);
    // VLC numbers the tracks as it meets them in the multiplex, and not by their stream numbers.
    EXPECT_THAT(run.languages, testing::UnorderedElementsAre("fr", "de"));
}

}  // namespace
}  // namespace test
