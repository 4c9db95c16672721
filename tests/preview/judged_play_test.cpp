// The preview plays the disc that a project makes as libdvdnav plays the built disc: after each step both
// stand at the same place.

#include <gmock/gmock.h>

#include "authoring/title_media.h"
#include "core/errors/preview_messages.h"
#include "core/tree/av_tree.h"
#include "core/util/tickler.h"
#include "dvd/driver/build_project.h"
#include "dvd/driver/planning/dvd_volume_planner.h"
#include "dvd/driver/planning/navulator.h"
#include "dvd/driver/planning/script_plan_loader.h"
#include "dvd/navigation/commands/command_makers.h"
#include "dvd/plan/volume_plan.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/image/image_script.h"
#include "model/project/dvdstructures/title_editor.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/navigation/command_editor.h"
#include "platform/clock.h"
#include "preview/navigation/player_state.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/dvdnav_judge/dvdnav_judge.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/preview/judge_sample.h"
#include "support/preview/parental_block.h"
#include "support/preview/recording_player.h"

namespace test {
namespace {

/// The project planned in memory as the preview plans it, played by the navigation machine.
class Preview {
public:
    // Plans the project and starts it, so that a new Preview already stands at its first cell, or
    // has stopped. That matches a judge after one NextCellAndNavPack(), and tests call On() only
    // for the cells after it. Planning and playback both use the tree of copy_, not the caller's
    // editor directly.
    explicit Preview(const ZREditor& project, const std::string& selected = {}, bool alone = false,
                     std::uint32_t parental_level = 15)
        : copy_(project), plan_(copy_.Editor().Tree()) {
        // These steps all work on the one plan_, each on what the earlier ones left there: the
        // script is loaded, the blocks are planned, stream attributes are applied, and the
        // Navulator runs last, before the machine gets the plan.
        ScriptPlanLoader(plan_, false).Load(true);
        DVDVolumePlanner(plan_, nullptr).PlanBlocks();
        copy_.Editor().SetAssetCompliance(static_cast<AssetComplianceLevel>(1));
        plan_.GetNodeList().ApplyStreamAttributes(true);
        Navulator(plan_).Run(false, Tickler());
        prefs_.SetLanguage(28);
        prefs_.SetAudioLanguage(28);
        prefs_.SetSubpictureLanguage(28);
        // Set before anything plays, because the selection is judged against the level while this
        // constructor runs.
        prefs_.SetParentalLevel(parental_level);
        machine_ = std::make_unique<CPlayerState>(prefs_, nullptr, &player_);
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor. After a failure the constructor carries on.
        EXPECT_TRUE(machine_->LoadDisc(copy_.Editor().Tree(), &plan_, true, &pgc_player_));
        // The two calls differ for an empty selection: alone, nothing plays and the machine is
        // stopped; otherwise the disc plays from its start.
        if (alone) {
            machine_->PlaySelectedPGC({selected, 0});
        } else {
            machine_->PlayFromSelection({selected, 0});
        }
        On();
    }

    CPlayerState& Machine() { return *machine_; }

    /// Plays on to the next cell start, or to the stop.
    void On() {
        const std::uint32_t starts = machine_->GetNavigationState().cell_starts;
        // At most 30000 fields of 20, or 600000 on the clock. The stop is tested before the clock
        // moves, so a machine that has already stopped returns at once. Reaching the limit reports
        // nothing; the caller's next comparison has to show it.
        for (int field = 0; field < 50 * 600; ++field) {
            if (machine_->GetPlayState() == CPlayerState::kStopped) return;
            if (machine_->GetNavigationState().cell_starts != starts) return;
            clock_.Advance(20);
            machine_->Periodic();
        }
    }

    dvdnav_judge::Sample Sample() const {
        const NavigationState state = machine_->GetNavigationState();
        dvdnav_judge::Sample sample;
        // Title, chain and chapter count only in the title domain. Elsewhere they are set to 0, so
        // a manager menu reads as 0.0 whatever the registers still hold.
        const bool title = state.domain == CPlayerState::kTT_DOM;
        sample.domain = test::JudgeDomainName(state.domain);
        sample.vts = state.title_set;
        sample.title = title ? state.title : 0;
        sample.pgc = title ? state.pgc : 0;
        sample.chapter = title ? state.sprm[7] : 0;
        sample.program = state.program;
        sample.cell = state.cell;
        // SPRM 8 holds the highlighted button times 1024: 1024 gives button 1, 2048 gives button
        // 2.
        sample.button = state.sprm[8] / 1024;
        // Fixed at 0, so this sample can match the judge only where no buttons are on show.
        sample.buttons = 0;
        sample.audio = state.sprm[1];
        sample.subpicture = test::JudgeSubpicture(state);
        sample.angle = state.sprm[3];
        return sample;
    }

private:
    platform::ManualClock clock_;
    // Members are initialised in the order of declaration, and plan_ is built from the tree of
    // copy_, so copy_ must stay above it.
    BuildProject copy_;
    CVolumePlan plan_;
    AVTree prefs_tree_;
    ProofPrefsEditor prefs_{&prefs_tree_, {}};
    RecordingPlayer player_;
    RecordingPGCPlayer pgc_player_{player_};
    // Holds plain pointers to the plan and to both recording players. As the last member it is
    // destroyed before them.
    std::unique_ptr<CPlayerState> machine_;
};

class JudgedPlay : public testing::Test {
protected:
    // Builds the project as it stands at the call, so a test finishes its authoring first. The
    // path is the same each time within a test.
    std::string BuildImage() {
        const std::string image = project_.Folder() / "disc.iso";
        Build(project_.Root().GetImageScript(), image);
        return image;
    }

    CapturedDiagnostics quiet_;
    AuthoredProject project_;
};

// The times in chapters are the starts after the first chapter, which begins at 0 by itself: {2.0,
// 4.0} makes three chapters, and an empty list makes one.
struct TitleOf {
    Clip clip;
    std::vector<double> chapters;
};

// The name also becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct Row {
    const char* name;
    std::vector<TitleOf> titles;
    std::vector<std::string> cells;  ///< "title.chapter@set" of each cell start, as libdvdnav sees them.
};

// GoogleTest finds this overload by argument lookup and shows the row's name in messages, not its
// raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class JudgedChapters : public JudgedPlay, public testing::WithParamInterface<Row> {};

TEST_P(JudgedChapters, PlayAsLibdvdnavPlaysThem) {
    for (const TitleOf& title : GetParam().titles) project_.AddTitle(title.clip, title.chapters);
    dvdnav_judge::Player judge(BuildImage());
    Preview preview(project_.Root());

    std::vector<std::string> cells;
    // The judge moves at the head of the loop and the preview at its end, because the preview
    // already stands at the first cell when it is made. When the judge reports the stop, the
    // preview's last On() has brought it there too.
    while (judge.NextCellAndNavPack() != "stop") {
        const dvdnav_judge::Sample expected = judge.TakeSample();
        EXPECT_EQ(preview.Sample().Describe(), expected.Describe()) << "after " << cells.size() << " cells";
        cells.push_back(std::to_string(expected.title) + "." + std::to_string(expected.chapter) + "@" +
                        std::to_string(expected.vts));
        preview.On();
        // Ends the test if a disc loops and never reaches the stop.
        ASSERT_LT(cells.size(), 20u);
    }
    EXPECT_EQ(cells, GetParam().cells);
    EXPECT_EQ(preview.Machine().GetPlayState(), CPlayerState::kStopped);
}

// In the second row, title 1 has starts at 0, 2 and 4 and gives three cells, title 2 gives one,
// and title 3, being 16:9, goes into a second set, hence "3.1@2" and "3.2@2".
const Row kRows[] = {
    {"Chapters", {{Clip{.pal = false, .seconds = 6}, {2.0, 4.0}}}, {"1.1@1", "1.2@1", "1.3@1"}},
    {"TitleSets",
     {{Clip{.seconds = 6}, {2.0, 4.0}},
      {Clip{.seconds = 2}, {}},
      {Clip{.seconds = 4, .aspect = "16:9"}, {2.0}}},
     {"1.1@1", "1.2@1", "1.3@1", "2.1@1", "3.1@2", "3.2@2"}},
};

INSTANTIATE_TEST_SUITE_P(Discs, JudgedChapters, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

TEST_F(JudgedPlay, AnAudioChangeTakesTheOtherTrack) {
    // The clip is made without sound, so the two tones are the title's only audio: a.ac3 is stream
    // 0 and b.ac3 is stream 1.
    const std::string video =
        MakeClip(project_.Folder(), "video.m2v", Clip{.seconds = 4, .audio = "-an", .format = "mpeg2video"});
    project_.AddTitle(video,
                      {MakeTone(project_.Folder(), "a.ac3", 4), MakeTone(project_.Folder(), "b.ac3", 4)});
    dvdnav_judge::Player judge(BuildImage());
    Preview preview(project_.Root());
    ASSERT_NE(judge.NextCellAndNavPack(), "stop");
    EXPECT_EQ(preview.Sample().Describe(), judge.TakeSample().Describe());
    EXPECT_EQ(preview.Sample().audio, 0);

    // libdvdnav has no key that changes the stream, and runs no command that a title's caller gives it.
    ASSERT_TRUE(preview.Machine().SetAudioStream(1));
    // Read before the clock moves: the change counts at once. The second check, after On(), shows
    // that it also lasts.
    EXPECT_EQ(preview.Sample().audio, 1);
    preview.On();
    EXPECT_EQ(preview.Sample().audio, 1);
}

TEST_F(JudgedPlay, EndActionsAndTheTitleKeyLeadWhereLibdvdnavGoes) {
    const std::string tone = MakeTone(project_.Folder(), "tone.ac3");
    const PGCEditor second = project_.AddTitle(
        MakeClip(project_.Folder(), "wide.mpg", {.aspect = "16:9", .audio = "-an"}), {tone, tone}, {1.0});
    const PGCEditor first = project_.AddTitle();
    const ZREditor& root = project_.Root();
    // The title added last is to be title 1. The sets do not follow these numbers: title 1 is
    // found in set 2 and title 2 in set 1.
    first.SetTitleOrderingNumber(1);
    second.SetTitleOrderingNumber(2);
    second.GetPostCommandArray().Clear();
    SetJumpAnywhereCommand(root.GetFirstPlayPGC().GetPreCommandArray().Get(0), first.Name(), {});
    const CommandEditor jump = first.GetPostCommandArray().Append();
    // Entry points count from 0, so GetEntryPoint(1) is chapter 2, the one starting at 1.0.
    SetJumpAnywhereCommand(jump, second.Name(), second.GetEntryPoint(1).Name());
    // With this flag the jump also sets the audio stream, here to 1. The jump in the end action
    // sets none, and title 1 is back on audio 0 after it.
    jump.GetComponents().SetAFlag(true);
    jump.GetComponents().SetASTN(1);
    SetJumpAnywhereCommand(jump.GetComponents().GetEndActionArray().Append(), first.Name(), {});
    const PGCEditor menu = Deduva::MakeNewPGC(root);
    Deduva::MovePGCTo(root, menu, {PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                      Deduva::Entry::Yes);
    // Title 2 now has a post command of its own, to the menu. That the third place is title 1 and
    // not the menu shows that the caller's end action goes first.
    SetJumpAnywhereCommand(second.GetPostCommandArray().Append(), menu.Name(), {});

    dvdnav_judge::Player judge(BuildImage());
    Preview preview(root);
    std::vector<std::string> places;
    // The places are recorded from the judge's sample, so the list at the end states libdvdnav's
    // own path, while the EXPECT ties the preview to it at each step.
    const auto compare = [&](const char* step) {
        const dvdnav_judge::Sample expected = judge.TakeSample();
        EXPECT_EQ(preview.Sample().Describe(), expected.Describe()) << step;
        places.push_back(expected.domain + " " + std::to_string(expected.title) + "." +
                         std::to_string(expected.chapter) + "@" + std::to_string(expected.vts) + " audio " +
                         std::to_string(expected.audio));
    };
    judge.NextCellAndNavPack();
    compare("load");
    for (const char* step : {"on", "on"}) {
        judge.NextCellAndNavPack();
        preview.On();
        compare(step);
    }
    ASSERT_TRUE(judge.Press(dvdnav_judge::Key::TitleMenu));
    judge.NextCellAndNavPack();
    ASSERT_TRUE(preview.Machine().TitleMenu());
    preview.On();
    compare("title");
    // In turn: First Play leads to title 1; its post command to chapter 2 of title 2 with audio 1;
    // the end action back to title 1; the title key to the menu.
    EXPECT_THAT(places, testing::ElementsAre("title 1.1@2 audio 0", "title 2.2@1 audio 1",
                                             "title 1.1@2 audio 0", "manager-menu 0.0@0 audio 0"));
}

TEST_F(JudgedPlay, AnAngleBlockPlaysAsOneCell) {
    const std::string main = MakeAngleVideo(project_.Folder(), "testsrc", 240);
    const std::string other = MakeAngleVideo(project_.Folder(), "testsrc2", 96);
    const PGCEditor title =
        project_.AddTitle(main, {MakeTone(project_.Folder(), "sound.ac3", 9.6)}, {2.88, 4.8, 6.72});
    title.GetTT().SetAGL_Ns(2);
    const authoring::SourceStream video =
        authoring::ImportTitleMedia(project_.Root(), FileSpec(other), {}, {}).video;
    // The second angle starts at 2.88 and lasts 3.84, so it ends at 2.88 + 3.84 = 6.72. Both ends
    // fall on chapter starts, and chapters 2 and 3 lie inside the block.
    title.AddTrack(ETrackType::Video)
        .InsertSegment(video.entry.Name(), video.stream.ID(), video.stream.Name(), video.stream.ClassType(),
                       2.88, 3.84);
    dvdnav_judge::Player judge(BuildImage());
    Preview preview(project_.Root());

    std::vector<std::string> chapters;
    while (judge.NextCellAndNavPack() != "stop") {
        const dvdnav_judge::Sample expected = judge.TakeSample();
        EXPECT_EQ(preview.Sample().Describe(), expected.Describe())
            << "after " << chapters.size() << " cells";
        std::int32_t angle = 0;
        std::int32_t angles = 0;
        dvdnav_get_angle_info(judge.Get(), &angle, &angles);
        // The count belongs to the title, so it is 2 in chapters 1 and 4 as well, where there is
        // only one picture.
        EXPECT_EQ(angles, 2);
        chapters.push_back(std::to_string(expected.title) + "." + std::to_string(expected.chapter));
        preview.On();
        ASSERT_LT(chapters.size(), 10u);
    }
    // One entry for each chapter: the second angle adds no cell start of its own.
    EXPECT_THAT(chapters, testing::ElementsAre("1.1", "1.2", "1.3", "1.4"));
    EXPECT_EQ(preview.Machine().GetPlayState(), CPlayerState::kStopped);
}

TEST_F(JudgedPlay, TheOperationsThatATitleProhibitsAreRefused) {
    const PGCEditor first = project_.AddTitle(Clip{.seconds = 2}, {1.0});
    project_.AddTitle(Clip{.seconds = 2});
    // Seven operations, for the seven restrictions asserted below, and on the first title only.
    // The search for the next program stays allowed, which shows that the title does not simply
    // prohibit everything.
    for (const std::uint32_t operation : {1, 3, 10, 11, 19, 20, 21}) first.SetUOPProhibited(operation, true);
    dvdnav_judge::Player judge(BuildImage());
    Preview preview(project_.Root());

    ASSERT_EQ(judge.NextCellAndNavPack(), "1.1");
    const user_ops_t restrictions = dvdnav_get_restrictions(judge.Get());
    EXPECT_TRUE(restrictions.chapter_search_or_play && restrictions.stop && restrictions.title_menu_call &&
                restrictions.root_menu_call && restrictions.pause_on && restrictions.audio_stream_change &&
                restrictions.subpic_stream_change);
    EXPECT_FALSE(restrictions.next_pg_search);

    CPlayerState& machine = preview.Machine();
    // Taken before the refused calls and compared again after them: a refusal must leave the place
    // and the streams as they were.
    const std::string before = preview.Sample().Describe();
    EXPECT_EQ(before, judge.TakeSample().Describe());
    EXPECT_FALSE(machine.Stop(false, true));
    EXPECT_FALSE(machine.TitleMenu());
    EXPECT_FALSE(machine.RootMenu());
    EXPECT_FALSE(machine.Pause());
    EXPECT_FALSE(machine.SetAudioStream(1));
    EXPECT_FALSE(machine.SetSubpictureStream(0));
    // Chapter 2 exists, starting at 1.0, so the call is not refused for want of a target.
    EXPECT_FALSE(machine.LinkPTT(2));
    EXPECT_EQ(preview.Sample().Describe(), before);

    // The first On() reaches chapter 2 of title 1, the second reaches title 2, where the same
    // operations are allowed again.
    preview.On();
    preview.On();
    ASSERT_EQ(preview.Sample().title, 2);
    EXPECT_TRUE(machine.Pause());
    EXPECT_TRUE(machine.Stop(false, true));
}

// The player's country is always "US": a disc made for other countries alone plays as if it had no levels.
TEST_F(JudgedPlay, ADiscForAnotherCountryPlays) {
    project_.AddTitle({.seconds = 1});
    const VMGEditor manager = project_.Root().GetVMG();
    manager.GetOverview().SetInitialHasPTL(true);
    manager.GetOverview().SetParentalCountries(0, "ZZ");
    dvdnav_judge::Player judge(BuildImage());
    // Level 3 in place of the default 15, so the player does come with a restricted level.
    Preview preview(project_.Root(), {}, false, 3);
    ASSERT_EQ(judge.NextCellAndNavPack(), "1.1");
    EXPECT_EQ(preview.Sample().Describe(), judge.TakeSample().Describe());
    EXPECT_EQ(judge.NextCellAndNavPack(), "stop");
    preview.On();
    EXPECT_EQ(preview.Machine().GetPlayState(), CPlayerState::kStopped);
}

TEST_F(JudgedPlay, ASelectedChainStartsWhereItPlays) {
    project_.AddTitle(Clip{.seconds = 2});
    const std::string second = project_.AddTitle(Clip{.seconds = 4}, {2.0}).Name();

    Preview from_selection(project_.Root(), second);
    // The text is written out because no judge takes part: libdvdnav would start from First Play,
    // not from a selected chain.
    EXPECT_EQ(from_selection.Sample().Describe(),
              "title vts=1 title=2 pgc=2 chapter=1 program=1 cell=1 button=1 buttons=0 audio=0 subpicture=-1 "
              "angle=1");
    // One call to chapter 2, at 2.0, and one to the stop at the end of the title.
    from_selection.On();
    from_selection.On();
    EXPECT_EQ(from_selection.Machine().GetPlayState(), CPlayerState::kStopped);

    Preview alone(project_.Root(), second, true);
    EXPECT_EQ(alone.Sample().title, 2);
    EXPECT_EQ(alone.Sample().chapter, 1);

    // With nothing selected and the chain to play alone, no cell starts, and On() in the
    // constructor returns at once.
    Preview nothing(project_.Root(), {}, true);
    EXPECT_EQ(nothing.Machine().GetPlayState(), CPlayerState::kStopped);
}

// A selection of a chain of a parental block plays the member that the player's level lets through; when the
// level lets none through, the selection is refused for it.
TEST_F(JudgedPlay, ASelectionThatTheParentalLevelLocksOutIsRefused) {
    const ZREditor& root = project_.Root();
    const PGCEditor first = project_.AddTitle({.seconds = 2});
    const PGCEditor second = project_.AddTitle({.seconds = 3});
    MakeParentalBlock(root, first, second);

    // Level 3 lets the first chain through and level 1 lets neither through. The constructor
    // itself starts playback, so building the Preview is enough to bring the refusal.
    Preview let_through(root, first.Name(), false, 3);
    EXPECT_EQ(let_through.Sample().title, 1);
    EXPECT_QK_X(Preview(root, first.Name(), false, 1), msg::kNoParentalMatch);
}

}  // namespace
}  // namespace test
