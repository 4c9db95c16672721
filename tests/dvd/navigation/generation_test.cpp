/*
 * Builds small DVD projects, runs the navigation generators over them and compares the 64-bit
 * commands that come out. Most tests add program chains and Jump Anywhere commands through the
 * fixture, call Generate() and read the compiled lists back with Pre() and Post(). The dispatch
 * tests call FinalizeCases and GenerateDispatchBlock directly, and one of them plays the result
 * with a small interpreter, Play(). Menus are looked up by their number from 1, which depends on
 * the menus that the generators add, so expected numbers change when a generator adds one more.
 */
#include "dvd/navigation/commands/command_limits.h"
#include "dvd/navigation/generation/jump_anywhere_resolver.h"
#include "dvd/navigation/generation/remote_key_dispatcher.h"
#include "dvd/navigation/generation/stop_in_manager.h"
#include "dvd/navigation/navigation_fixture.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/navigation/remote_command_editor.h"
#include "schema/deduva/button_action.h"

namespace {

constexpr std::uint64_t kBreak = 0x0002'0000'0000'0000;
constexpr std::uint64_t kExit = 0x3001'0000'0000'0000;
constexpr std::uint64_t kResume = 0x2001'0000'0000'0010;
constexpr std::uint64_t kToTitleMenu = 0x3006'0000'0042'0000;

// The register goes into the bits from 32 and the value into the bits from 16, so Set(15, 1) is
// 0x7100'000F'0001'0000. Shifts bind tighter than the bitwise or, which is why no parentheses are
// needed.
constexpr std::uint64_t Set(std::uint64_t gprm, std::uint64_t value) {
    return 0x7100'0000'0000'0000 | gprm << 32 | value << 16;
}
// `line` counts from 1 within the command list. GoToIfAtLeast(15, 2, 5) is 0x00C1'000F'0002'0005:
// with 2 or more in GPRM 15, go on at the fifth command.
constexpr std::uint64_t GoToIfAtLeast(std::uint64_t gprm, std::uint64_t value, std::uint64_t line) {
    return 0x00C1'0000'0000'0000 | gprm << 32 | value << 16 | line;
}
// The tests expect this form where the command stands in a title, and JumpToManager where it
// stands in a menu; CallManager(2) is 0x3008'0002'01C0'0000.
constexpr std::uint64_t CallManager(std::uint64_t pgcn) { return 0x3008'0000'01C0'0000 | pgcn << 32; }
constexpr std::uint64_t JumpToManager(std::uint64_t pgcn) { return 0x3006'0000'00C0'0000 | pgcn << 32; }
// Here the number is that of a title set and lies eight bits above the menu field: ToRootMenu(2)
// is 0x3006'0001'0283'0000.
constexpr std::uint64_t ToRootMenu(std::uint64_t vtsn) { return 0x3006'0001'0083'0000 | vtsn << 24; }

// Adds to the navigation fixture the whole generation run, access to menus by number, and the
// means to make and play a dispatch.
class GenerationTest : public NavigationTest {
protected:
    // The key dispatch comes first because it writes Jump Anywhere commands of the keys into
    // menus, and the resolver has to find them there. Turned round, those jumps would stay
    // unresolved.
    void Generate() const {
        RemoteKeyDispatcher keys;
        keys.CollectTitles(root_);
        keys.FillCases(root_);
        keys.Generate(root_);
        JumpAnywhereResolver jumps(root_);
        jumps.Run();
        jumps.GenerateRootMenuBlocks();
    }

    // Takes the manager or a title set, as both offer language units of menus. `pgcn` counts from
    // 1 as in the commands, while GetSRP counts from 0, so a `pgcn` of 0 would wrap round.
    PGCEditor MenuOf(const auto& domain, std::uint32_t pgcn) const {
        return domain.GetMenuLU(0).GetSRP(pgcn - 1).GetPGC(root_.GetPGCArray());
    }
    PGCEditor ManagerMenu(std::uint32_t pgcn) const { return MenuOf(root_.GetVMG(), pgcn); }
    PGCEditor Menu(const std::string& vts, std::uint32_t pgcn) const {
        return MenuOf(root_.GetVTS(vts), pgcn);
    }

    /// Case n has `size` commands, which put n into GPRM 0.
    static CaseList MakeCases(std::uint32_t count, std::uint32_t size) {
        CaseList cases;
        // Keys ascend from 1, which leaves 0 in the dispatch register to mean that no case is
        // pending.
        for (std::uint32_t key = 1; key <= count; ++key) {
            // The reference is good only until the next emplace_back, which may move the cases, so
            // it is not kept beyond this pass.
            const DispatchCase& added = cases.emplace_back(DispatchCase{key});
            while (added.commands->Size() < size) SetDirectSetCommand(added.commands->Append(), 0, key);
        }
        return cases;
    }

    /// Runs a dispatch over those cases as a player would, and answers GPRM 0.
    std::uint64_t Play(Words words, std::uint64_t selector) const {
        // The registers outlive a change of menu, so a selector that the first menu does not
        // handle is still there for the one it continues in.
        std::uint64_t registers[16] = {};
        registers[kDispatchGPRM] = selector;
        // Only kBreak ends the loop. A list that runs out without one makes at() throw, so a case
        // with a missing end fails the test instead of reading on.
        for (std::size_t line = 0; words.at(line) != kBreak;) {
            // `line` moves on before the command runs, so that a branch below can simply overwrite
            // it.
            const CBaseCommand word(words[line++]);
            // Four bits give an index of 15 at most, so the reference is valid even for commands
            // that use these bits for something else, such as a menu number.
            std::uint64_t& gprm = registers[word.GetBits(32, 35)];
            switch (word.GetBits(48, 63)) {
                case 0x7100: gprm = word.GetBits(16, 31); break;
                // The target counts from 1 and `line` from 0, hence the subtraction: a branch to 5
                // goes on at index 4. When the comparison fails, `line` keeps the value that it
                // was moved on to.
                case 0x00C1: line = gprm >= word.GetBits(16, 31) ? word.GetBits(0, 7) - 1 : line; break;
                // Both ways into another manager menu start at its first command. They differ in
                // where the number lies: in the low bits for a link, from bit 32 for a call.
                case 0x2004: words = Pre(ManagerMenu(word.GetBits(0, 14))), line = 0; break;
                case 0x3008: words = Pre(ManagerMenu(word.GetBits(32, 46))), line = 0; break;
                default: throw std::logic_error("unexpected command");
            }
        }
        return registers[0];
    }
};

TEST_F(GenerationTest, CasesKeepTheirGoTosAndNeverRunIntoOneAnother) {
    const PGCEditor menu = AddManagerMenu(Entry::Yes);
    CaseList cases = MakeCases(3, 1);
    // This case ends by leaving, so no break is expected after it, unlike the other two.
    cases[1].commands->Append().GetComponents().SetOperation(eJumpOperation::Exit);
    SetGoToCommand(cases[2].commands->Append(), 0);
    FinalizeCases(cases, 15);
    GenerateDispatchBlock(menu.GetPreCommandArray(), std::move(cases), menu, 15);

    EXPECT_EQ(Pre(menu), (Words{GoToIfAtLeast(15, 2, 5), Set(15, 0), Set(0, 1), kBreak,  //
                                GoToIfAtLeast(15, 3, 9), Set(15, 0), Set(0, 2), kExit,   //
                                Set(15, 0), Set(0, 3), 0x0001'0000'0000'000A, kBreak}));
}

TEST_F(GenerationTest, ADispatchTooLargeForItsOwnerContinuesInOtherMenus) {
    // The two owners reach a continuation by different commands, a title by a call and a manager
    // menu by a link, and Play() follows both. Each is filled to 100 commands first, so that
    // little room is left for 70 cases.
    for (const PGCEditor& owner : {AddTitle(vts_a_, 1), AddManagerMenu(Entry::Yes)}) {
        while (CountPGCCommands(owner) < 100) owner.GetPreCommandArray().Append();
        CaseList cases = MakeCases(70, 1);
        FinalizeCases(cases, 15);
        GenerateDispatchBlock(owner.GetPostCommandArray(), std::move(cases), owner, 15);

        // The keys are the first, the last and some pairs of neighbours between them, where a
        // wrong bound in a comparison would pick the case next door.
        for (const std::uint32_t key : {1, 32, 33, 63, 64, 70}) EXPECT_EQ(Play(Post(owner), key), key);
    }
    // Covers the continuation menus too, as they are in the same array as their owners.
    for (const PGCEditor& pgc : root_.GetPGCArray()) EXPECT_LE(CountPGCCommands(pgc), kMaxCommandsInPGC);
}

// A jump that names a button gains a command that sets it where no highlight shows, once the jumps are
// resolved: the dispatch leaves room for it, in its owner and in the menus that it continues in.
TEST_F(GenerationTest, ADispatchLeavesRoomForTheButtonsThatItsJumpsSetFirst) {
    const PGCEditor page = AddManagerMenu(Entry::No);
    // Different numbers of cases fill the last menu of a dispatch to different degrees, so the
    // reserve is tried with more than one remainder.
    for (const std::uint32_t count : {32, 43, 99}) {
        const PGCEditor owner = AddManagerMenu(Entry::No);
        CaseList cases;
        // Buttons run from 1 to 36 and never become 0, which stands for no button: key 35 gives 36
        // and key 36 gives 1. So each jump gains its extra command.
        for (std::uint32_t key = 1; key <= count; ++key)
            AppendJumpAnywhere(*cases.emplace_back(DispatchCase{key}).commands, page)
                .SetHL_BTNN(key % 36 + 1);
        FinalizeCases(cases, kDispatchGPRM);
        GenerateDispatchBlock(owner.GetPreCommandArray(), std::move(cases), owner, kDispatchGPRM);
    }
    // The lists grow only here, after the dispatch has been divided, so the limit has to be
    // checked after this run.
    JumpAnywhereResolver(root_).Run();
    for (const PGCEditor& pgc : root_.GetPGCArray()) EXPECT_LE(CountPGCCommands(pgc), kMaxCommandsInPGC);
}

TEST_F(GenerationTest, ADispatchThatCannotShrinkFails) {
    const PGCEditor owner = AddManagerMenu(Entry::Yes);
    // Takes the cases by value because the generator consumes them; each call needs a fresh list.
    const auto failure_with = [&](CaseList cases) {
        return FailureOf(
            [&] { GenerateDispatchBlock(owner.GetPreCommandArray(), std::move(cases), owner, 15); });
    };
    // One case longer than a whole program chain can hold; moving it to another menu would not
    // help.
    EXPECT_EQ(failure_with(MakeCases(1, 129)), "Overflowed precommand block.");
    // 127 commands are within the limit alone, but the clearing of the register and the closing
    // break make them 129.
    EXPECT_EQ(failure_with(MakeCases(2, 127)), "Overflowed precommand block.");
    while (CountPGCCommands(owner) < kMaxCommandsInPGC) owner.GetPostCommandArray().Append();
    // Post commands have used up the owner, so there is not even room for the way into a
    // continuation. Pre and post commands draw on the same limit.
    EXPECT_EQ(failure_with(MakeCases(2, 1)), "Overflowed precommand block.");
}

TEST_F(GenerationTest, MenuKeysActPerTitle) {
    AddTitle(vts_a_, 1);
    AddTitle(vts_b_, 1);
    const PGCEditor third = AddTitle(vts_b_, 2);
    const PGCEditor menu = AddManagerMenu(Entry::Yes);
    // The title menu key is given once for the project, so each of the three titles gets the same
    // case.
    AppendJumpAnywhere(root_.GetRemoteCommands().GetTitleCommandArray(), menu);
    root_.GetRemoteCommands().GetAudioCommandArray().Append().GetComponents().SetOperation(
        eJumpOperation::Exit);
    // The third title's own audio commands take the place of those of the project, for that title
    // only.
    AppendJumpAnywhere(third.GetRemoteCommands().GetAudioCommandArray(), third);
    Generate();

    const auto after_title_number = [](Words words) {
        words.insert(words.begin(), {0x6100'000F'0084'0000, 0x7900'000F'007F'0000, 0x7600'000F'0001'0000});
        return words;
    };
    EXPECT_TRUE(ManagerMenu(1).GetEntry());
    // The menu made for the key takes the first place, so the menu that was there before is now
    // number 2, and the jumps to it say so.
    EXPECT_EQ(ManagerMenu(2), menu);
    // The cases are equal but are not merged; each title keeps its own.
    EXPECT_EQ(Pre(ManagerMenu(1)), after_title_number({GoToIfAtLeast(15, 2, 7), Set(15, 0), JumpToManager(2),
                                                       GoToIfAtLeast(15, 3, 10), Set(15, 0), JumpToManager(2),
                                                       Set(15, 0), JumpToManager(2)}));
    // With a single title in the set there is nothing to choose between, so no comparison is
    // written.
    EXPECT_EQ(Pre(Menu(vts_a_, 1)), after_title_number({Set(15, 0), kExit}));
    // Titles are told apart by their number on the disc, here 2 and 3, whereas the jump to the
    // third title uses its number within the set, 2.
    EXPECT_EQ(Pre(Menu(vts_b_, 1)), after_title_number({GoToIfAtLeast(15, 3, 7), Set(15, 0), kExit,
                                                        Set(15, 0), 0x3003'0000'0002'0000}));
}

TEST_F(GenerationTest, AKeyWhoseCommandsStayInItsMenuGoesBackToTheTitle) {
    AddTitle(vts_a_, 1);
    // Setting a register does not leave the menu. Without the resume expected after it, the viewer
    // would not get back to the title.
    SetDirectSetCommand(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Root).Append(), 3, 1);
    AddTitle(vts_b_, 1);
    Generate();

    const Words title_number{0x6100'000F'0084'0000, 0x7900'000F'007F'0000, 0x7600'000F'0001'0000};
    for (const std::string& vts : {vts_a_, vts_b_}) {
        Words expected = title_number;
        // Both title sets get the commands of the project's root key, each in a menu of its own,
        // with no comparison as each has one title.
        expected.insert(expected.end(), {Set(15, 0), Set(3, 1), kResume});
        EXPECT_EQ(Pre(Menu(vts, 1)), expected);
    }
}

TEST_F(GenerationTest, AnEndActionLeavesAProgramChainItsOwnWayOn) {
    const PGCEditor title = AddTitle(vts_a_, 1);
    const PGCEditor sequel = AddTitle(vts_a_, 1, Entry::No);
    const PGCEditor last = AddTitle(vts_a_, 2);
    // This link is what makes the two ends differ below: `title` has a way on, `last` has none.
    title.SetNextPGCRef(sequel.Name());
    const ComponentsEditor into_title = AppendJumpAnywhere(AddFirstPlay().GetPreCommandArray(), title);
    // An end action belongs to the jump but runs when its destination has played, so it turns up
    // among the post commands of `title`, not in the first play chain.
    AppendJumpAnywhere(into_title.GetEndActionArray(), last);
    const ComponentsEditor into_last = AppendJumpAnywhere(title.GetPreCommandArray(), last);
    AppendJumpAnywhere(into_last.GetEndActionArray(), title);
    Generate();

    // Played to its end without a case, the one goes on along its link and the other stops, as they did.
    EXPECT_EQ(Post(title), (Words{GoToIfAtLeast(13, 1, 4), Set(13, 0), kBreak, Set(13, 0), CallManager(3)}));
    EXPECT_EQ(Post(last), (Words{GoToIfAtLeast(13, 1, 4), Set(13, 0), kExit, Set(13, 0), CallManager(2)}));
}

TEST_F(GenerationTest, AJumpThatOneCommandCanMakeNeedsNoTrampoline) {
    const PGCEditor first_play = AddFirstPlay();
    const PGCEditor manager = AddManagerMenu(Entry::Yes);
    const PGCEditor inner_manager = AddManagerMenu(Entry::No);
    const PGCEditor menu = AddMenu(vts_a_, MenuIDs::Audio, Entry::Yes);
    const PGCEditor inner_menu = AddMenu(vts_a_, MenuIDs::Audio, Entry::No);
    const PGCEditor title = AddTitle(vts_a_, 1);
    const PGCEditor sequel = AddTitle(vts_a_, 1, Entry::No);
    const PGCEditor far_title = AddTitle(vts_b_, 1);

    const struct {
        PGCEditor from;
        PGCEditor to;
        std::uint32_t chapter;
        std::uint32_t button;
        // In the table, a chapter or button of 0 means that the jump names none. Button n appears
        // as n << 26, so 3 gives 0x0C00'0000. The chapters of a title count on through its chains:
        // the start of `sequel` is chapter 4 and its second chapter is 5.
        std::uint64_t word;
    } kCases[] = {
        {first_play, far_title, 1, 0, 0x3002'0000'0002'0000}, {first_play, manager, 0, 0, kToTitleMenu},
        {manager, first_play, 0, 0, 0x3006'0000'0000'0000},   {manager, menu, 1, 0, 0x3006'0001'0285'0000},
        {menu, inner_manager, 0, 0, JumpToManager(2)},        {menu, inner_menu, 0, 0, 0x2004'0000'0000'0002},
        {menu, inner_menu, 0, 3, 0x5604'0000'0C00'0002},      {menu, title, 0, 0, 0x3003'0000'0001'0000},
        {menu, sequel, 0, 0, 0x3005'0004'0001'0000},          {menu, sequel, 2, 0, 0x3005'0005'0001'0000},
        {title, manager, 1, 0, 0x3008'0000'0142'0000},        {title, menu, 0, 0, 0x3008'0000'0185'0000},
    };
    for (const auto& [from, to, chapter, button, word] : kCases) {
        // Rows share their sources, so the jump of an earlier row has to go before the next is
        // added.
        from.GetPreCommandArray().Clear();
        AppendJumpAnywhere(from.GetPreCommandArray(), to, chapter ? Chapter(to, chapter) : "")
            .SetHL_BTNN(button);
        Generate();
        EXPECT_EQ(Pre(from), Words{word}) << std::hex << word;
    }
    // These are the eight chains added above: no row made a menu, however often the generators
    // ran.
    EXPECT_EQ(root_.GetPGCCount(), 8);
}

TEST_F(GenerationTest, ATitleJumpsIntoAnotherSetWithAStreamAndComesBack) {
    const PGCEditor first = AddTitle(vts_a_, 1);
    const PGCEditor second = AddTitle(vts_b_, 1);
    const ComponentsEditor jump = AppendJumpAnywhere(first.GetPostCommandArray(), second, Chapter(second, 2));
    // No single command both chooses a stream and enters a chapter of another title set, so this
    // jump goes by way of menus.
    jump.SetAFlag(true);
    jump.SetASTN(1);
    AppendJumpAnywhere(jump.GetEndActionArray(), first, Chapter(first, 3));
    Generate();

    // Reached by the root key, with no case pending, the menu that the jumps needed goes back to the title.
    const Words detour{0x20C4'000F'0001'0002, kResume};
    EXPECT_EQ(Post(first), Words{CallManager(2)});
    // The manager notes the case in GPRM 15 and enters the root menu of the destination's set. The
    // numbers show that vts_b_ is title set 1 and vts_a_ is title set 2.
    EXPECT_EQ(Pre(ManagerMenu(2)), (Words{Set(15, 1), ToRootMenu(1)}));
    EXPECT_EQ(Pre(Menu(vts_b_, 1)), detour);
    // Once the case is cleared, the stream is set, and GPRM 13 is loaded with the end action that
    // the post commands of `second` test, before the jump to chapter 2 leaves the menu.
    EXPECT_EQ(Pre(Menu(vts_b_, 2)),
              (Words{Set(15, 0), 0x5100'0081'0000'0000, Set(13, 1), 0x3005'0002'0001'0000}));

    EXPECT_EQ(Post(second), (Words{GoToIfAtLeast(13, 1, 4), Set(13, 0), kExit, Set(13, 0), CallManager(1)}));
    EXPECT_EQ(Pre(ManagerMenu(1)), (Words{Set(15, 1), ToRootMenu(2)}));
    EXPECT_EQ(Pre(Menu(vts_a_, 1)), detour);
    // The way back has no stream and no end action, so only the clearing and the jump to chapter 3
    // remain.
    EXPECT_EQ(Pre(Menu(vts_a_, 2)), (Words{Set(15, 0), 0x3005'0003'0001'0000}));
}

// A menu key on a disc stopped at the end of the second title would reach the menu that resumes, with no
// title to resume.
TEST_F(GenerationTest, ATitleThatEndsTheDiscBesideAResumingMenuStopsInTheManager) {
    const PGCEditor first = AddTitle(vts_a_, 1);
    const PGCEditor second = AddTitle(vts_b_, 1);
    const PGCEditor alone = AddTitle(vts_a_, 1);
    AppendJumpAnywhere(first.GetPostCommandArray(), second);
    Generate();
    // Has to follow Generate(), which makes the menus that resume.
    StopTitlesInTheManager(root_);

    EXPECT_EQ(Post(first), Words{CallManager(2)});
    EXPECT_EQ(Post(second), Words{CallManager(1)});
    // The menu that stops the disc comes first in the manager, which is why the jump of the first
    // title now calls number 2.
    EXPECT_EQ(Pre(ManagerMenu(1)), Words{kExit});
    // Its title set has no menu that resumes, so the root key there finds none.
    EXPECT_EQ(Post(alone), Words{});
}

// A reader that samples a title of stills reads it to its end, and needs the disc to go on from there.
TEST_F(GenerationTest, ATitleOfStillsThatStopsTheDiscStopsAfterABlackPictureOfTheManager) {
    const auto with_video = [](const PGCEditor& title, std::vector<Stream::eStreamClassType> classes) {
        double start = 0;
        // `start` moves on by one after each segment, so the segments of one second follow each
        // other without a gap.
        for (const Stream::eStreamClassType type : classes)
            title.GetFirstVideoTrack().InsertSegment("s", 1, "video", type, start++, 1);
        return title;
    };
    const PGCEditor stills =
        with_video(AddTitle(vts_a_, 1), {Stream::eStreamClassStillMPEG, Stream::eStreamClassStillMPEG});
    const PGCEditor film = with_video(AddTitle(vts_b_, 1), {Stream::eStreamClassMPEGMap});
    const PGCEditor ending_on_a_still =
        with_video(AddTitle(vts_b_, 2), {Stream::eStreamClassMPEGMap, Stream::eStreamClassStillMPEG});
    // Consists of stills like the first title, but its link to the film means that the disc does
    // not stop after it.
    const PGCEditor going_on = with_video(AddTitle(vts_a_, 2), {Stream::eStreamClassStillMPEG});
    going_on.SetNextPGCRef(film.Name());
    Generate();
    EndStillTitlesOnBlack(root_);

    EXPECT_EQ(Post(stills), Words{CallManager(1)});
    // The menu has no commands: it plays its picture and nothing leads on from there.
    EXPECT_EQ(Pre(ManagerMenu(1)), Words{});
    EXPECT_EQ(Post(ManagerMenu(1)), Words{});
    EXPECT_EQ(Post(film), Words{});
    EXPECT_EQ(Post(ending_on_a_still), Words{});
    EXPECT_EQ(Post(going_on), Words{});
}

TEST_F(GenerationTest, EqualJumpsShareATrampolineWhereverTheyStand) {
    const PGCEditor title = AddTitle(vts_a_, 1);
    const PGCEditor menu = AddMenu(vts_b_, MenuIDs::Root, Entry::Yes);
    const CommandArray cell = title.GetEntryPoint(1).GetCellCommandArray();
    const CommandArray button =
        menu.GetFirstHLITrack().AddSegment().GetButtonActions().Append().GetCommandArray();
    AppendJumpAnywhere(cell, title);
    AppendJumpAnywhere(button, title);
    Generate();

    // One trampoline serves both jumps. The title has to call it and the menu jumps to it, which
    // is why Compile() needs to know the chain that the commands belong to.
    EXPECT_EQ(Compile(cell, title), Words{CallManager(1)});
    EXPECT_EQ(Compile(button, menu), Words{JumpToManager(1)});
    EXPECT_EQ(Pre(Menu(vts_a_, 2)), (Words{Set(15, 0), 0x3003'0000'0001'0000}));
}

TEST_F(GenerationTest, ATrampolineToTheManagerMakesTheLastJumpItself) {
    const PGCEditor title = AddTitle(vts_a_, 1);
    const ComponentsEditor jump = AppendJumpAnywhere(title.GetPostCommandArray(), AddManagerMenu(Entry::Yes));
    jump.SetHL_BTNN(2);
    jump.SetAFlag(true);
    jump.SetASTN(1);
    Generate();

    EXPECT_EQ(Post(title), Words{CallManager(2)});
    // The trampoline already stands in the manager, so it sets the stream, then the button, and
    // enters the menu without a detour through a title set.
    EXPECT_EQ(Pre(ManagerMenu(2)), (Words{0x5100'0081'0000'0000, 0x5600'0000'0800'0000, kToTitleMenu}));
    // The title, the destination and one trampoline.
    EXPECT_EQ(root_.GetPGCCount(), 3);
}

// Where no highlight shows, as in a title, the button is set on its own before the jump, which then needs no
// trampoline.
TEST_F(GenerationTest, AButtonOfAJumpFromATitleIsSetBeforeIt) {
    const PGCEditor title = AddTitle(vts_a_, 1);
    const PGCEditor menu = AddMenu(vts_a_, MenuIDs::Audio, Entry::Yes);
    AppendJumpAnywhere(title.GetPostCommandArray(), AddManagerMenu(Entry::Yes)).SetHL_BTNN(2);
    AppendJumpAnywhere(title.GetPreCommandArray(), menu).SetHL_BTNN(3);
    Generate();

    EXPECT_EQ(Post(title), (Words{0x5600'0000'0800'0000, 0x3008'0000'0142'0000}));
    EXPECT_EQ(Pre(title), (Words{0x5600'0000'0C00'0000, 0x3008'0000'0185'0000}));
    // Just the title and the two menus, so neither jump made a trampoline.
    EXPECT_EQ(root_.GetPGCCount(), 3);
}

TEST_F(GenerationTest, AJumpWithoutADestinationOrWithoutRoomFails) {
    const PGCEditor title = AddTitle(vts_a_, 1);
    const ComponentsEditor jump = AppendJumpAnywhere(title.GetPostCommandArray(), title);
    // No program chain has this name, so the resolver has to give up rather than leave the jump as
    // it is.
    jump.SetMainDestination("gone");
    EXPECT_EQ(FailureOf([&] { Generate(); }), "Could not resolve Jump Anywhere.");

    // A root menu that its commands fill and that plays something of its own.
    jump.SetMainDestination(title.Name());
    const PGCEditor root_menu = AddMenu(vts_a_, MenuIDs::Root, Entry::Yes);
    const CommandArray full = root_menu.GetPreCommandArray();
    while (full.Size() < kMaxCommandsInPGC - 1) full.Append();
    // With this post command the menu reaches the limit exactly, leaving no room for the detour
    // that the title's jump to itself needs at its start.
    root_menu.GetPostCommandArray().Append().GetComponents().SetOperation(eJumpOperation::Exit);
    EXPECT_EQ(FailureOf([&] { Generate(); }), "Overflowed VTSM root precommand block.");
}

// As a key's dispatch over many titles can fill one.
TEST_F(GenerationTest, ARootMenuOfCommandsAloneThatTheyFillGoesOnInAMenuOfItsOwnAfterTheDetour) {
    const PGCEditor title = AddTitle(vts_a_, 1);
    AppendJumpAnywhere(title.GetPostCommandArray(), title);
    const PGCEditor root_menu = AddMenu(vts_a_, MenuIDs::Root, Entry::Yes);
    const CommandArray full = root_menu.GetPreCommandArray();
    while (full.Size() < kMaxCommandsInPGC) SetDirectSetCommand(full.Append(), 0, full.Size());
    // Index 3 is the fourth command. The go-to shows whether targets still fit once the list has
    // moved to another menu.
    SetGoToCommand(full.Get(0), 3);
    // Compiled before the run, as the generator replaces the commands of the root menu.
    const Words former = Pre(root_menu);
    Generate();

    // The detour, then a link to where the former commands go on.
    ASSERT_EQ(root_menu.GetPreCommandArray().Size(), 2);
    // `full` still refers to the root menu's own array, which now holds the new commands.
    const ComponentsEditor detour = full.Get(0).GetComponents();
    EXPECT_EQ(detour.GetCompArgOne(), kDispatchGPRM);
    EXPECT_FALSE(root_.GetPGC(detour.GetMainDestination()).GetPreCommandArray().Empty());
    const ComponentsEditor onward = full.Get(1).GetComponents();
    // The link has no condition: whoever is not caught by the detour goes on to the former
    // commands, as before.
    EXPECT_EQ(onward.GetComparisonType(), eComparisonType::None);
    EXPECT_EQ(onward.GetOperation<eLinkType>(), eLinkType::LinkPGCN);
    const PGCEditor rest = root_.GetPGC(onward.GetMainDestination());
    EXPECT_EQ(rest.GetVTSRef(), vts_a_);
    EXPECT_EQ(Pre(rest), former);
}

}  // namespace
