/*
 * Builds small discs in memory, plays them on a CPlayerState under a hand-driven clock and checks
 * where navigation stands after keys, links, commands and timers. A test fills a SyntheticDisc,
 * passes it to Load, calls FirstPlay and lets PlayFor advance the clock in steps of 20 ms, with a
 * call of Periodic after each. Results are read from a state snapshot or straight from the general
 * and system registers and the resume information, which are shared instances outside the machine.
 * The NavigationData tests at the end need no machine: they put lookup tables and raw records to
 * the test directly.
 */
#include <gmock/gmock.h>

#include "core/errors/preview_messages.h"
#include "core/media/languages.h"
#include "core/tree/av_tree.h"
#include "platform/clock.h"
#include "preview/navigation/navigation_lookups.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/raw_buffer_stream.h"
#include "preview/navigation/registers.h"
#include "support/errors.h"
#include "support/preview/recording_player.h"

namespace {

constexpr std::uint64_t kJumpTitle1 = 0x30020000'00010000;

/// A disc of one title set whose one title has a program of one cell for each chapter.
struct SyntheticDisc {
    // Load hands the machine the address of `vtsi`, so a disc has to stay where it is while the
    // machine plays it.
    VMGI vmgi;
    VTSI vtsi;

    // The chapter count also becomes the program and cell count, which are cast to 8 bits, so it
    // has to stay below 256. The playing time holds for each cell, not for the whole title, and
    // its fraction is dropped: 2.5 gives 2 seconds.
    explicit SyntheticDisc(int chapters, double seconds = 20, std::vector<std::uint64_t> title_pre = {}) {
        vmgi.management.title_set_count = 1;
        // In the DVD format an address of zero says that the disc has no First Play chain; the
        // chain itself is the one put in `first_play` below.
        vmgi.management.FP_PGCI_SA = 0x400;
        PGCI& first_play = vmgi.first_play.emplace();
        first_play.commands.emplace().pre_commands.push_back(kJumpTitle1);
        TT_SRP& title = vmgi.titles.entries.emplace_back();
        title.chapter_count = static_cast<std::uint16_t>(chapters);
        title.VTS_TTN = 1;

        auto [pointer, pgc] = vtsi.program_chains.Append();
        pointer.category.entry = true;
        pgc.general.counts.PG_Ns = static_cast<std::uint8_t>(chapters);
        pgc.general.counts.C_Ns = static_cast<std::uint8_t>(chapters);
        // Without pre-commands the chain gets no command table here, so the tests that want
        // post-commands create the table themselves before Load.
        if (!title_pre.empty())
            pgc.commands.emplace().pre_commands.assign(title_pre.begin(), title_pre.end());
        auto& map = pgc.program_map.emplace();
        auto& cells = pgc.cell_playback.emplace();
        TTU& parts = vtsi.chapters.entries.emplace_back();
        for (int n = 1; n <= chapters; ++n) {
            // Program n starts at cell n and is chapter n, so with three chapters the map is 1, 2,
            // 3. The tests rely on this when they read a cell, program or chapter number for the
            // same place.
            map.push_back(static_cast<std::uint8_t>(n));
            C_PBI& cell = cells.emplace_back();
            cell.category.seamless_playback = true;
            cell.playback_time.seconds.SetBCD(static_cast<unsigned>(seconds));
            PTT_SRP& part = parts.emplace_back();
            // Chains are numbered from 1 in the order in which they are appended, so this is the
            // chain made above.
            part.pgc_number = 1;
            part.program_number = static_cast<std::uint8_t>(n);
        }
    }

    // Commands call this chain number 1, while `entries` is indexed from 0.
    PGCI& Title() { return vtsi.program_chains.entries[0]; }

    /// A root menu for the title set, of one cell for each program.
    PGCI& AddRootMenu(int programs, double seconds = 5) {
        // In the DVD format a zero address says that the title set has no menus, so the table
        // appended below needs a value other than zero here.
        vtsi.management.VTSM_PGCI_UT_SA = 1;
        auto [unit_pointer, unit] = vtsi.menus.emplace().Append();
        // The letters "en" in ASCII, which is the menu language of a player whose preferences
        // nobody has set.
        unit_pointer.language_code = 0x656E;
        unit_pointer.has.root_menu = true;
        auto [pointer, pgc] = unit.Append();
        pointer.category.entry = true;
        // Menu type 3 is the root menu in the DVD format. The flag in the language unit and this
        // type in the chain's category have to agree.
        pointer.category.menu_type = 3;
        pgc.general.counts.PG_Ns = static_cast<std::uint8_t>(programs);
        pgc.general.counts.C_Ns = static_cast<std::uint8_t>(programs);
        auto& map = pgc.program_map.emplace();
        auto& cells = pgc.cell_playback.emplace();
        for (int n = 1; n <= programs; ++n) {
            map.push_back(static_cast<std::uint8_t>(n));
            C_PBI& cell = cells.emplace_back();
            cell.playback_time.seconds.SetBCD(static_cast<unsigned>(seconds));
        }
        return pgc;
    }

    /// Another chain of the title set, of one cell, entered by link only.
    PGCI& AddChain(std::vector<std::uint64_t> pre = {}, double seconds = 20) {
        // The first call makes chain 2, since the constructor has already appended chain 1. The
        // link commands in the tests name chains by these numbers, so the order of the calls
        // matters.
        auto [pointer, pgc] = vtsi.program_chains.Append();
        // Makes the chain a part of title 1. Its entry flag is left alone, unlike that of the
        // title's first chain.
        pointer.category.VTS_TTN = 1;
        pgc.general.counts.PG_Ns = 1;
        pgc.general.counts.C_Ns = 1;
        if (!pre.empty()) pgc.commands.emplace().pre_commands.assign(pre.begin(), pre.end());
        pgc.program_map.emplace().push_back(1);
        C_PBI& cell = pgc.cell_playback.emplace().emplace_back();
        cell.playback_time.seconds.SetBCD(static_cast<unsigned>(seconds));
        return pgc;
    }
};

// The order of the members matters: the preferences take the address of the tree, and the machine
// takes the preferences and the player, so those are declared first. On the way out the machine is
// destroyed before the things that it was given.
class NavigationMachine : public testing::Test {
protected:
    NavigationMachine() : prefs_(&tree_, {}), machine_(prefs_, nullptr, &player_) {}

    // A failed ASSERT_TRUE returns from this helper alone, so the test body would still go on to
    // its next line.
    void Load(const SyntheticDisc& disc) {
        // The vector holds one entry for each title set, in order: title set 1 is at index 0.
        auto data = std::make_unique<CDVDNavigationData>(disc.vmgi, std::vector<const VTSI*>{&disc.vtsi});
        ASSERT_TRUE(machine_.LoadDisc(std::move(data), true, &pgc_player_));
    }

    /// Plays on, a field at a time, until `done` or `seconds` have passed.
    void PlayFor(double seconds, auto done) {
        // `done` is asked before each step, so a condition that already holds moves no time at
        // all. One second is about 50 steps; the sum of 0.02 is rounded, so a limit should not
        // depend on one step more or less.
        for (double t = 0; t < seconds && !done(); t += 0.02) {
            clock_.Advance(20);
            machine_.Periodic();
        }
    }
    void PlayFor(double seconds) {
        PlayFor(seconds, [] { return false; });
    }

    // Returned by value, so a test can keep one state and compare it with a later one.
    NavigationState State() const { return machine_.GetNavigationState(); }

    test::CapturedDiagnostics diagnostics_;
    platform::ManualClock clock_;
    AVTree tree_;
    ProofPrefsEditor prefs_;
    test::RecordingPlayer player_;
    test::RecordingPGCPlayer pgc_player_{player_};
    CPlayerState machine_;
};

// Preferences that nobody set make a player of region 1, at parental level 1, with a display of 4:3 and no
// subpictures shown, whose menus are in English and whose sound and subpictures follow the menus' language.
TEST_F(NavigationMachine, PreferencesThatNobodySetMakeTheDefaultPlayer) {
    const SyntheticDisc disc(1);
    Load(disc);
    machine_.FirstPlay();
    PlayFor(0.1);
    const NavigationState state = State();
    constexpr std::uint16_t kEnglish = 'e' << 8 | 'n';
    EXPECT_EQ(state.sprm[0], kEnglish);
    // Bit 0x40 of SPRM2 is the flag that shows the subpicture; the bits below it hold the stream
    // number.
    EXPECT_EQ(state.sprm[2] & 0x40, 0);
    EXPECT_EQ(state.sprm[13], 1);
    EXPECT_EQ(state.sprm[14], 0);
    EXPECT_EQ(state.sprm[16], kEnglish);
    EXPECT_EQ(state.sprm[18], kEnglish);
    // SPRM20 is a mask with one bit for each region, so region 1 is bit 0 and the value 1. For
    // region 2 it would be 2.
    EXPECT_EQ(state.sprm[20], 1);

    // Sound and subpictures that do not follow the menus have a language of their own, English too.
    prefs_.SetLanguage(ULanguages::GetCodeToIndex('f' << 8 | 'r'));
    prefs_.SetAudioLangFollowMenu(false);
    prefs_.SetSubLangFollowMenu(false);
    // Reset takes the registers from the preferences again. Without it the checks below would not
    // see the languages set just above.
    CSystemParameters::Instance().Reset();
    EXPECT_EQ(CSystemParameters::Instance().Get(CSystemParameters::kMenuLanguage), 'f' << 8 | 'r');
    EXPECT_EQ(CSystemParameters::Instance().Get(CSystemParameters::kAudioLanguage), kEnglish);
    EXPECT_EQ(CSystemParameters::Instance().Get(CSystemParameters::kSubpictureLanguage), kEnglish);
}

TEST_F(NavigationMachine, FirstPlayJumpsIntoTheTitleAndPlaysItsChaptersToTheStop) {
    const SyntheticDisc disc(3);
    Load(disc);
    EXPECT_EQ(machine_.GetPlayState(), CPlayerState::kStopped);
    machine_.FirstPlay();
    PlayFor(1);

    NavigationState state = State();
    EXPECT_EQ(state.domain, CPlayerState::kTT_DOM);
    EXPECT_EQ(state.title_set, 1);
    EXPECT_EQ(state.title, 1);
    EXPECT_EQ(state.pgc, 1);
    EXPECT_EQ(state.program, 1);
    EXPECT_EQ(state.cell, 1);
    EXPECT_EQ(state.sprm[1], 15);  // the title has no audio
    // Stream number 62 stands for no subpicture. It is 0x3E, so the display bit 0x40 is clear as
    // well.
    EXPECT_EQ(state.sprm[2], 62);
    EXPECT_EQ(state.sprm[7], 1);

    std::vector<std::uint32_t> chapters;
    // Three chapters of 20 s take 60 s, of which one has been played, so 70 s leaves room to reach
    // the stop. The condition doubles as the recorder, because PlayFor asks it before each step.
    PlayFor(70, [&] {
        // Notes a chapter when it differs from the last one noted, so a chapter that plays through
        // hundreds of steps is listed once. A chapter that came back later would be listed again
        // and fail the comparison.
        if (chapters.empty() || chapters.back() != machine_.GetCurrentChapter()) {
            chapters.push_back(machine_.GetCurrentChapter());
        }
        return machine_.GetPlayState() == CPlayerState::kStopped;
    });
    EXPECT_THAT(chapters, testing::ElementsAre(1u, 2u, 3u));
    EXPECT_EQ(machine_.GetPlayState(), CPlayerState::kStopped);
}

TEST_F(NavigationMachine, NextProgramLinksToTheNextChapter) {
    const SyntheticDisc disc(3);
    Load(disc);
    machine_.FirstPlay();
    PlayFor(1);
    // The key is followed by a second of play before the chapter is read, so that the link has
    // been carried out and the new cell is running.
    ASSERT_TRUE(machine_.NextProgram());
    PlayFor(1);
    EXPECT_EQ(machine_.GetCurrentChapter(), 2u);
    EXPECT_TRUE(machine_.PreviousProgram(1));
    PlayFor(1);
    EXPECT_EQ(machine_.GetCurrentChapter(), 1u);
}

// A link that First Play may not make is traced with where the check stands; undefined ones are not links.
TEST_F(NavigationMachine, ALinkOutOfItsDomainsIsTracedWithItsPlace) {
    const SyntheticDisc disc(1);
    // FirstPlay is left out on purpose: a machine that has just been loaded stands in the First
    // Play domain, which is the one that the expected trace names.
    Load(disc);
    const struct {
        std::int32_t sub_instruction;
        bool traced;
    } kCases[] = {{0, true}, {4, false}, {8, false}, {12, true}, {13, true}, {14, false}, {15, false}};
    for (const auto& [sub_instruction, traced] : kCases) {
        SCOPED_TRACE(sub_instruction);
        // A fresh capture for each case keeps the trace of an earlier case from satisfying a later
        // one.
        const test::CapturedDiagnostics trace;
        CNavAction link;
        link.kind = CNavAction::kLinkSubInstruction;
        link.sub_instruction = sub_instruction;
        try {
            machine_.ExecuteAction(link, false);
        } catch (const QK_X&) {
            // First Play has no chain to link within: what matters is the trace before.
        }
        const std::string text = trace.Text();
        const std::size_t line =
            text.find("Current domain is kFP_DOM. Expected domain(s) kVMGM_DOM, kVTSM_DOM, kTTDOM at line ");
        EXPECT_EQ(line != std::string::npos, traced) << text;
        if (traced) {
            // MatchesRegex has to match the whole string, so the one line is cut out first. If no
            // newline follows, the length is larger than what is left and substr takes the text to
            // its end.
            const std::string traced_line = text.substr(line, text.find('\n', line) - line);
            EXPECT_THAT(traced_line,
                        testing::MatchesRegex(R"(.* at line [0-9]+ of .*nav_links\.cpp file\.)"));
        }
    }
}

// A target that the disc does not have is refused with what was looked for, after a trace of where, and the
// machine plays on where it was.
TEST_F(NavigationMachine, ATargetThatTheDiscLacksIsRefusedForWhatWasLookedFor) {
    SyntheticDisc disc(2);
    Load(disc);
    machine_.FirstPlay();
    PlayFor(0.1);
    // Kept to show at the end of the test that five refused lookups have not moved the machine.
    const NavigationState before = State();
    ASSERT_EQ(before.domain, CPlayerState::kTT_DOM);
    // A zero leaves that number out of the request. The disc has one title, two chapters and one
    // chain, so title 5, title 3 of the set, chapter 9 and chain 4 do not exist; the fourth case
    // asks for a chapter in the manager's menu domain. The texts are compared whole, spacing
    // included.
    const struct {
        std::int32_t domain;
        std::uint8_t ttn, vts_ttn;
        std::uint16_t pttn, pgcn;
        const char* text;
    } kCases[] = {
        {CPlayerState::kTT_DOM, 5, 0, 0, 0, "TTN 5 not found in VTSN 0"},
        {CPlayerState::kTT_DOM, 0, 3, 0, 0, "VTS_TTN 3 not found in VTSN 1"},
        {CPlayerState::kTT_DOM, 0, 1, 9, 0, "PTTN 9not found in VTS_TTN 1, PGCN 0, PGN 0"},
        {CPlayerState::kVMGM_DOM, 0, 0, 1, 0, "PTTN specified in VMGM operation"},
        {CPlayerState::kTT_DOM, 0, 1, 0, 4, "No PGC Available"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const test::CapturedDiagnostics trace;
        CNavAction action;
        action.domain = c.domain;
        action.ttn = c.ttn;
        action.vts_ttn = c.vts_ttn;
        action.pttn = c.pttn;
        action.pgcn = c.pgcn;
        // Starts as null and must still be null after the refusal, which shows that a failed
        // lookup hands out no chain.
        const CProgramChainData* pgc = nullptr;
        try {
            machine_.ResolveTarget(action, pgc);
            ADD_FAILURE() << "resolved";
        } catch (const nav_look_up_error& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        EXPECT_EQ(pgc, nullptr);
        EXPECT_THAT(trace.Text(),
                    testing::ContainsRegex(R"(ERROR at line [0-9]+ of file .*nav_targets\.cpp)"));
    }
    const NavigationState after = State();
    EXPECT_EQ(after.domain, before.domain);
    EXPECT_EQ(after.pgc, before.pgc);
    EXPECT_EQ(after.program, before.program);
}

// As a player does: the next chapter of the last is the chain's end, whose commands lead on.
TEST_F(NavigationMachine, NextProgramInTheLastChapterRunsTheChainsPostCommands) {
    SyntheticDisc disc(2);
    disc.AddRootMenu(1);
    disc.Title().commands.emplace().post_commands.push_back(0x3008'0000'0183'0000);  // CallSS root menu
    Load(disc);
    machine_.FirstPlay();
    PlayFor(1);
    // From chapter 1 this key still finds a next program in the chain. The second press, in
    // chapter 2, finds none and so reaches the post-command that calls the menu.
    ASSERT_TRUE(machine_.NextProgram());
    PlayFor(1);
    ASSERT_EQ(machine_.GetCurrentChapter(), 2u);
    ASSERT_TRUE(machine_.NextProgram());
    PlayFor(1);
    EXPECT_EQ(State().domain, CPlayerState::kVTSM_DOM);
}

TEST_F(NavigationMachine, UserOperationsOfTheChainRefuseTheirKeys) {
    SyntheticDisc disc(3);
    // Stop, pause, next program and the audio change are prohibited.
    disc.Title().general.prohibited_operations = (1u << 3) | (1u << 19) | (1u << 7) | (1u << 20);
    Load(disc);
    machine_.FirstPlay();
    PlayFor(1);
    // This refusal and the three after it must also leave the machine playing, which is checked
    // once for all four.
    EXPECT_FALSE(machine_.Stop(false, true));
    EXPECT_FALSE(machine_.Pause());
    EXPECT_FALSE(machine_.NextProgram());
    EXPECT_FALSE(machine_.SetAudioStream(1));
    EXPECT_EQ(machine_.GetPlayState(), CPlayerState::kPlaying);
    // With true as its first argument Stop goes through, although the chain still prohibits the
    // operation.
    EXPECT_TRUE(machine_.Stop(true, true));
    EXPECT_EQ(machine_.GetPlayState(), CPlayerState::kStopped);
}

TEST_F(NavigationMachine, PausedSecondsDoNotCount) {
    const SyntheticDisc disc(1, 30);
    Load(disc);
    machine_.FirstPlay();
    // A counter of seconds in GPRM0.
    CGeneralParameters::Instance().SetCounterMode(0, true);
    PlayFor(3);
    const std::uint16_t before = CGeneralParameters::Instance().Get(0);
    // The counter goes by whole seconds of the clock, so 3 s of play may count one second less,
    // depending on where in a second it began. The check after the pause leaves the same room.
    EXPECT_GE(before, 2);
    ASSERT_TRUE(machine_.Pause());
    PlayFor(5);
    // Equality is right here, because a paused machine must add nothing, however the 5 s fall on
    // the clock.
    EXPECT_EQ(CGeneralParameters::Instance().Get(0), before);
    ASSERT_TRUE(machine_.Play());
    PlayFor(2);
    EXPECT_GE(CGeneralParameters::Instance().Get(0), before + 1);
}

TEST_F(NavigationMachine, APreCommandThatLoopsIsCaughtAndUnloadsTheDisc) {
    // The one pre-command is a jump to command 1, which is itself, so the list would run forever.
    const SyntheticDisc disc(1, 20, {0x00010000'00000001});
    Load(disc);
    // The error comes out of FirstPlay itself, because the title's pre-commands run within that
    // call, before the clock moves.
    EXPECT_THROW(machine_.FirstPlay(), DVDCommand_error);
    EXPECT_EQ(machine_.GetPlayState(), CPlayerState::kNoDisc);

    // The same machine has to accept and play another disc after the error has unloaded the first.
    const SyntheticDisc sound(2);
    Load(sound);
    machine_.FirstPlay();
    PlayFor(1);
    EXPECT_EQ(State().domain, CPlayerState::kTT_DOM);
}

// Neither chain loops within its own commands, since each list is a single link. The loop shows
// only across chains: 1 leads to 2 and 2 back to 1 without a cell in between.
TEST_F(NavigationMachine, ChainsThatLinkToEachOtherAreCaught) {
    SyntheticDisc disc(1, 20, {0x20040000'00000002});  // LinkPGCN 2
    disc.AddChain({0x20040000'00000001});              // LinkPGCN 1
    Load(disc);
    try {
        machine_.FirstPlay();
        ADD_FAILURE() << "no error";
    } catch (const DVDCommand_error& error) {
        EXPECT_STREQ(error.what(), "Program chains link to each other without playing a cell");
    }
    EXPECT_EQ(machine_.GetPlayState(), CPlayerState::kNoDisc);
}

TEST_F(NavigationMachine, NextProgramWorksInAMenuThatFollowsATitlesLastCell) {
    SyntheticDisc disc(1, 2);
    disc.Title().commands.emplace().post_commands.push_back(0x30080000'01830000);  // CallSS root menu, cell 1
    disc.AddRootMenu(2);
    Load(disc);
    machine_.FirstPlay();
    // No key is pressed: the cell of 2 s runs out and the post-command calls the menu. The 4 s are
    // just an upper limit, as the wait ends as soon as the domain changes.
    PlayFor(4, [&] { return State().domain == CPlayerState::kVTSM_DOM; });
    ASSERT_EQ(State().domain, CPlayerState::kVTSM_DOM);
    // The wait above ends at the change of domain, so a few more fields let the menu's first
    // program begin.
    PlayFor(0.1);
    ASSERT_EQ(State().program, 1);
    ASSERT_TRUE(machine_.NextProgram());
    PlayFor(0.1);
    EXPECT_EQ(State().program, 2);
}

TEST_F(NavigationMachine, TheRootMenuResumesTheTitleAtTheCellItLeft) {
    SyntheticDisc disc(3);
    // A menu cell of 60 s outlasts the test, so the menu cannot end by itself while the keys are
    // tried.
    disc.AddRootMenu(1, 60);
    Load(disc);
    machine_.FirstPlay();
    // Cell 1 lasts 20 s, so the second cell is due within the 21 s allowed.
    PlayFor(21, [&] { return State().cell == 2; });
    ASSERT_EQ(State().cell, 2);

    ASSERT_TRUE(machine_.RootMenu());
    PlayFor(0.1);
    EXPECT_EQ(State().domain, CPlayerState::kVTSM_DOM);
    EXPECT_TRUE(CResumeInfo::Instance().IsValid());

    // A stream key in a menu changes the register and keeps the menu and its way back.
    EXPECT_TRUE(machine_.SetAudioStream(1));
    EXPECT_EQ(State().domain, CPlayerState::kVTSM_DOM);
    EXPECT_EQ(State().sprm[1], 1);
    EXPECT_TRUE(CResumeInfo::Instance().IsValid());

    ASSERT_TRUE(machine_.MenuResume());
    PlayFor(0.1);
    EXPECT_EQ(State().domain, CPlayerState::kTT_DOM);
    EXPECT_EQ(State().cell, 2);
    // SPRM7 holds the chapter. It must agree with the resumed cell, 2, and not fall back to the
    // start of the title.
    EXPECT_EQ(State().sprm[7], 2);
    // Resuming uses up the stored place, so a second resume would have nothing to return to.
    EXPECT_FALSE(CResumeInfo::Instance().IsValid());
}

TEST_F(NavigationMachine, RandomAndShufflePlayPlanTheirPrograms) {
    PGCI pgc;
    pgc.general.counts.PG_Ns = 2;
    // The top bit selects shuffle and the low seven bits hold the number of programs less one:
    // 0x82 gives 2 + 1 = 3. Without the top bit, the value 3 further down gives four random
    // programs.
    pgc.general.navigation.playback_mode = 0x82;  // shuffle, three programs
    machine_.PlanProgramOrder(CProgramChainData(pgc));
    std::vector<std::uint8_t> planned = machine_.PlannedPrograms();
    ASSERT_EQ(planned.size(), 3u);
    // With two programs and three places, the first two entries form a whole round, in either
    // order. The third belongs to another round and may be either program, so it is not checked.
    EXPECT_THAT(std::vector<std::uint8_t>(planned.begin(), planned.begin() + 2),
                testing::UnorderedElementsAre(1, 2));
    EXPECT_EQ(machine_.GetProgramPlayMode(), CPlayerState::kShuffle);

    pgc.general.counts.PG_Ns = 5;
    pgc.general.navigation.playback_mode = 3;  // random, four programs
    machine_.PlanProgramOrder(CProgramChainData(pgc));
    planned = machine_.PlannedPrograms();
    ASSERT_EQ(planned.size(), 4u);
    // Random play may repeat a program, so only the range from 1 to 5 can be checked, not that the
    // numbers differ.
    for (const std::uint8_t program : planned) {
        EXPECT_GE(program, 1);
        EXPECT_LE(program, 5);
    }
    // Programs are taken from the end of the plan, which leaves three of the four.
    EXPECT_EQ(machine_.TakePlannedProgram(), planned.back());
    EXPECT_EQ(machine_.GetPlannedProgramCount(), 3u);

    pgc.general.navigation.playback_mode = 0;
    machine_.PlanProgramOrder(CProgramChainData(pgc));
    EXPECT_EQ(machine_.GetProgramPlayMode(), CPlayerState::kSequential);
    // Zero says that nothing is planned. It cannot be mistaken for a program, as programs count
    // from 1.
    EXPECT_EQ(machine_.TakePlannedProgram(), 0);
}

TEST_F(NavigationMachine, ADiscOfAnotherRegionIsRefused) {
    SyntheticDisc disc(1);
    // A set bit forbids its region. In 0xFE bit 0 alone is clear, which leaves region 1.
    disc.vmgi.management.category.region_mask = 0xFE;  // region 1 only
    prefs_.SetRegion(2);
    auto data = std::make_unique<CDVDNavigationData>(disc.vmgi, std::vector<const VTSI*>{&disc.vtsi});
    try {
        machine_.LoadDisc(std::move(data), true, &pgc_player_);
        ADD_FAILURE() << "no region error";
    } catch (const wrongRegion& error) {
        // The error carries the region that the disc allows, 1, not the player's region, 2.
        EXPECT_EQ(error.GetRegion(), 1u);
        EXPECT_TRUE(error.Is(msg::kWrongRegion));
    }
    EXPECT_EQ(machine_.GetPlayState(), CPlayerState::kNoDisc);
}

TEST_F(NavigationMachine, LinksToNeighbourCellsStayInTheChain) {
    SyntheticDisc disc(3);
    // This post-command is a marker: a 7 in the register proves that the chain's tail has run.
    disc.Title().commands.emplace().post_commands.push_back(0x71000000'00070000);  // GPRM0 = 7
    Load(disc);
    machine_.FirstPlay();
    PlayFor(1);

    // Before the first cell there is none: the first plays again.
    const std::uint32_t starts = State().cell_starts;
    CNavAction previous;
    previous.kind = CNavAction::kLinkSubInstruction;
    previous.sub_instruction = CNavAction::kLinkPrevC;
    machine_.ExecuteAction(previous, true);
    PlayFor(1);
    EXPECT_EQ(State().cell, 1);
    // The cell number is 1 before and after the link, so the count of cell starts is what shows
    // that the cell was played anew.
    EXPECT_GT(State().cell_starts, starts);

    // After the last cell comes the chain's tail.
    ASSERT_TRUE(machine_.NextProgram());
    PlayFor(1);
    ASSERT_TRUE(machine_.NextProgram());
    PlayFor(1);
    ASSERT_EQ(State().cell, 3);
    CNavAction next;
    next.kind = CNavAction::kLinkSubInstruction;
    next.sub_instruction = CNavAction::kLinkNextC;
    machine_.ExecuteAction(next, true);
    // Read without playing on, since ExecuteAction runs the chain's post-commands before it
    // returns.
    EXPECT_EQ(CGeneralParameters::Instance().Get(0), 7);
}

TEST_F(NavigationMachine, TheNavigationTimerLinksAndTheTargetsTimerRuns) {
    SyntheticDisc disc(1, 60, {0x52000003'00020000});  // the timer: 3 s, then chain 2
    // Chain 2 sets GPRM1 to 9 as a mark that its commands ran, then starts a timer of its own: 5
    // s, back to chain 1.
    disc.AddChain({0x71000001'00090000, 0x52000005'00010000});
    Load(disc);
    machine_.FirstPlay();
    // Whole seconds of the clock count, so 1.5 s of play count one or two of them.
    PlayFor(1.5);
    EXPECT_EQ(State().pgc, 1);
    ASSERT_TRUE(machine_.Pause());
    // Five seconds would be more than enough for the timer of 3 s, so staying in chain 1 shows
    // that the pause holds the timer too.
    PlayFor(5);
    EXPECT_EQ(State().pgc, 1);
    ASSERT_TRUE(machine_.Play());
    // With the 1.5 s already played this makes up to 4 s, enough for the timer even if a part of a
    // second was lost.
    PlayFor(2.5, [&] { return State().pgc == 2; });
    EXPECT_EQ(State().pgc, 2);
    EXPECT_EQ(CGeneralParameters::Instance().Get(1), 9);
    // SPRM10 holds the chain that the timer leads to. It is 1 and no longer 2, so the timer of
    // chain 2 has replaced the one that brought the machine here.
    EXPECT_EQ(State().sprm[10], 1);
    EXPECT_TRUE(CSystemParameters::Instance().IsTimerRunning());
    PlayFor(6, [&] { return State().pgc == 1; });
    EXPECT_EQ(State().pgc, 1);
}

TEST_F(NavigationMachine, OnlyTheCurrentMachineLetsGoOfTheRegisters) {
    // The newest machine becomes the current one, so this takes over from the fixture's machine,
    // and `older` then takes over from this one.
    auto next = std::make_unique<CPlayerState>(prefs_, nullptr, &player_);
    {
        CPlayerState older(prefs_, nullptr, nullptr);
        EXPECT_EQ(CPlayerState::Current(), &older);
    }
    // No earlier machine steps back in, although `next` and the fixture's machine are still alive.
    EXPECT_EQ(CPlayerState::Current(), nullptr);
    CPlayerState newest(prefs_, nullptr, nullptr);
    // Destroying a machine that is no longer current must leave the current one, `newest`, in
    // place.
    next.reset();
    EXPECT_EQ(CPlayerState::Current(), &newest);
}

TEST(NavigationData, AParentalBlockEndsAtItsLastChain) {
    VTSI vtsi;
    // Chains 1 and 2 form the parental block; chain 3 stands outside it, with a mask of its own
    // that no chain in the block shares.
    const std::pair<BlockMode, std::uint16_t> chains[] = {
        {BlockMode::First, 0x0001}, {BlockMode::Last, 0x0002}, {BlockMode::None, 0x0400}};
    for (const auto& [mode, id] : chains) {
        auto [pointer, pgc] = vtsi.program_chains.Append();
        pointer.category.entry = mode != BlockMode::None && mode == BlockMode::First;
        pointer.category.block_mode = mode;
        pointer.category.block_type = mode == BlockMode::None ? PGCBlockType::None : PGCBlockType::Parental;
        pointer.category.PTL_ID_FLD = id;
    }
    CVideoTitleSetData set;
    set.Bind(vtsi, 1);
    std::uint16_t pgcn = 0;
    const CProgramChainData* pgc = nullptr;
    EXPECT_EQ(set.FindTitlePGC(1, 0x0002, pgcn, pgc), kFoundPGC);
    EXPECT_EQ(pgcn, 2);
    // The mask 0x0400 fits chain 3, but the search stops at the block's last chain, number 2. The
    // answer is therefore that the level is too low, not chain 3.
    EXPECT_EQ(set.FindTitlePGC(1, 0x0400, pgcn, pgc), kParentalLevelTooLow);
    // Asked for by its own number, chain 3 is found with the same mask. Number 4 is one past the
    // last chain.
    EXPECT_EQ(set.GetTitlePGC(3, 0x0400, pgcn, pgc), kFoundPGC);
    EXPECT_EQ(set.GetTitlePGC(4, 0, pgcn, pgc), kNoPGCAvailable);
}

TEST(NavigationData, TablesCountFromOne) {
    b_vector<int> table{10, 20};
    EXPECT_EQ(table.at(1), 10);
    EXPECT_EQ(table.at(2), 20);
    // The two indices just outside the valid range of 1 to 2, one on either side.
    for (const std::size_t i : {0u, 3u}) {
        EXPECT_THAT([&] { table.at(i); }, testing::ThrowsMessage<std::out_of_range>(
                                              testing::StrEq("b_vector::at index out of range")));
    }
}

TEST(NavigationData, AHighlightRecordIsReadFromTheItemsBytes) {
    std::vector<std::uint8_t> record{1, 2, 3, 4};
    IRawBufferStream in;
    in.Open(record, 3, RawBufferStreamBuf::Mode::Read);
    std::string read(4, '\0');
    // Asks for one byte more than the 3 that the stream was opened with. The fourth byte of the
    // record must stay out of reach, so the count read is 3.
    in.read(read.data(), 4);
    EXPECT_EQ(in.gcount(), 3);
    EXPECT_EQ(read.substr(0, 3), std::string("\1\2\3"));

    IRawBufferStream twice;
    twice.Open(record, 4, RawBufferStreamBuf::Mode::Read);
    // Opening a stream that is already open fails, even with the same record and length.
    twice.Open(record, 4, RawBufferStreamBuf::Mode::Read);
    EXPECT_TRUE(twice.fail());
    IRawBufferStream too_long;
    // A length of 5 goes beyond the record's 4 bytes, so opening must fail rather than read past
    // the end.
    too_long.Open(record, 5, RawBufferStreamBuf::Mode::Read);
    EXPECT_TRUE(too_long.fail());
}

TEST(NavigationData, ParentalMasksComeFromTheCountryAndTheLevel) {
    VMGI vmgi;
    vmgi.management.PTL_MAIT_SA = 1;
    PTL_MAIT& table = vmgi.parental_management.emplace();
    auto [pointer, levels] = table.Append();
    pointer.country_code = 0x5553;
    for (std::uint16_t i = 0; i < 8; ++i) {
        // The manager's masks repeat after four entries, so levels 8 and 4 share 0x100. The title
        // set's masks below have a bit for each entry and so show exactly which one was read.
        levels[i].video_manager = static_cast<std::uint16_t>(0x100 << (i % 4));
        levels[i].title_sets.push_back(static_cast<std::uint16_t>(1 << i));
    }
    CVideoManagerData manager;
    manager.Bind(vmgi);
    // Starts with all bits set, so a lookup that left the mask untouched would be noticed.
    std::uint16_t mask = 0xFFFF;
    EXPECT_EQ(manager.GetParentalMask(0x5553, 1, 3, mask), kFoundPGC);
    EXPECT_EQ(mask, 1 << 5);  // level 3 is the sixth entry, from level 8 down
    // Title set 0 stands for the video manager. Level 8 is entry 0, whose mask is 0x100.
    EXPECT_EQ(manager.GetParentalMask(0x5553, 0, 8, mask), kFoundPGC);
    EXPECT_EQ(mask, 0x100);
    EXPECT_EQ(manager.GetParentalMask(0x5553, 1, 15, mask), kFoundPGC);
    // Level 15 means no parental limit, which counts as found and gives an empty mask.
    EXPECT_EQ(mask, 0);
    // A disc for other countries plays, as players play it.
    EXPECT_EQ(manager.GetParentalMask(0x5A5A, 1, 3, mask), kFoundPGC);
    EXPECT_EQ(mask, 0);
    // Neither a level from 1 to 8 nor the 15 that means no limit, so these are refused.
    for (const std::uint32_t level : {0u, 9u, 14u}) {
        EXPECT_EQ(manager.GetParentalMask(0x5553, 1, level, mask), kNoSuchParentalBlock) << level;
    }
}

}  // namespace
