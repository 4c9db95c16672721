// Discs as VLC plays them by itself from the start, with its own navigation.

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

/// VLC starts its clock again where a title set starts, and drops the sound of a title that runs past its
/// picture into the next: a frame or two at such a change. A cell's start costs it nothing.
constexpr double kLostAtTitleChanges = 0.15;

struct Disc {
    const char* name;
    std::vector<Title> titles;
    double seconds;  ///< That the titles last together.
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
    EXPECT_GE(run.played, disc.seconds - kLostAtTitleChanges);
}

// Sound that a disc keeps as it is, besides AC-3.
const std::string kMPEGAudio = "-c:a mp2 -b:a 224k -ac 2";
const std::string kLPCM = "-c:a pcm_s16be -ac 2";

/// `count` titles of 4 s with a chapter each; clips of one format share a title set, and a change of shape
/// starts another. A join that VLC does not follow costs it a second or more.
Disc TitlesOf(const char* name, int count, bool one_set, const std::string& audio = Clip().audio) {
    Disc disc{name, {}, 4.0 * count};
    for (int index = 0; index < count; ++index) {
        const bool wide = one_set || index % 2 == 1;
        disc.titles.push_back({{.seconds = 4, .aspect = wide ? "16:9" : "4:3", .audio = audio}, "0:02"});
    }
    return disc;
}

// The demo, as `make demo` authors it.
INSTANTIATE_TEST_SUITE_P(
    Discs, VLCPlays,
    testing::Values(
        Disc{"Demo", {{{.seconds = 10}, "0:03,0:06"}, {{.seconds = 10}, "0:05"}}, 20},
        Disc{"OneTitle", {{{.seconds = 4}, "0:02"}}, 4},
        Disc{"EightCells", {{{.seconds = 8}, "0:01,0:02,0:03,0:04,0:05,0:06,0:07"}}, 8},
        Disc{"TwoTitleSets", {{{.seconds = 3}, "0:01"}, {{.seconds = 3, .aspect = "16:9"}, "0:02"}}, 6},
        TitlesOf("TwoInOneSet", 2, true), TitlesOf("ThreeInOneSet", 3, true),
        TitlesOf("FiveInOneSet", 5, true), TitlesOf("ThreeSets", 3, false), TitlesOf("FiveSets", 5, false),
        Disc{"MPEGAudioCells", {{{.seconds = 4, .audio = kMPEGAudio}, "0:01,0:02,0:03"}}, 4},
        TitlesOf("MPEGAudioThreeInOneSet", 3, true, kMPEGAudio),
        TitlesOf("MPEGAudioThreeSets", 3, false, kMPEGAudio),
        Disc{"LPCMCells", {{{.seconds = 4, .audio = kLPCM}, "0:01,0:02,0:03"}}, 4},
        TitlesOf("LPCMThreeInOneSet", 3, true, kLPCM), TitlesOf("LPCMThreeSets", 3, false, kLPCM)),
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
