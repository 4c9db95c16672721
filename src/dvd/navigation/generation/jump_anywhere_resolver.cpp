/*
 * Resolves Jump Anywheres in two steps that share the case lists by title set and by destination.
 * `Run` numbers the end actions and writes their dispatches, then goes through the program chains
 * and turns each jump into a direct command or a jump to a trampoline. Trampolines into a title
 * set only add cases to its list on the way. `GenerateRootMenuBlocks` writes those lists out, and
 * so has to follow `Run`.
 */
#include "dvd/navigation/generation/jump_anywhere_resolver.h"

#include <stdexcept>

#include "dvd/navigation/commands/command_limits.h"
#include "dvd/navigation/commands/command_makers.h"
#include "dvd/navigation/commands/destination_numbers.h"
#include "dvd/navigation/generation/direct_jumps.h"
#include "dvd/navigation/generation/menu_pgc_makers.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/settings/zr_overview_editor.h"
#include "schema/deduva/button_action.h"

namespace {

constexpr char kUnresolved[] = "Could not resolve Jump Anywhere.";
constexpr char kInternalError[] = "Internal error in JumpAnywhere : ";

// A register that is clear means the usual thing: the root menu itself, or a program chain's own ending.
constexpr std::uint32_t kDefaultKey = 0;
constexpr std::uint32_t kFirstKey = 1;

// Keys ascend by one: an empty list starts at 1, and one that holds the default case 0 goes on
// with 1, then 2. The reference lasts only until the next case is added to the same list.
const DispatchCase& AppendCase(CaseList& cases) {
    return cases.emplace_back(DispatchCase{cases.empty() ? kFirstKey : cases.back().key + 1});
}

// End actions are not among these, since they sit inside a jump. They are reached by recursion
// while they are registered, and as ordinary commands once the dispatch has copied them out.
std::vector<CommandArray> CommandsOnDisc(const PGCEditor& pgc) {
    std::vector<CommandArray> arrays{pgc.GetPreCommandArray(), pgc.GetPostCommandArray()};
    for (const EntryPointEditor& entry : pgc.GetEntryPointArray()) {
        if (entry.CellHasCommand()) arrays.push_back(entry.GetCellCommandArray());
    }
    if (const TrackEditor highlights = pgc.GetFirstHLITrack(); highlights.IsValid()) {
        for (const SegmentEditor& segment : highlights.GetSegmentArray()) {
            for (const auto& button : segment.GetButtonActions()) arrays.push_back(button.GetCommandArray());
        }
    }
    return arrays;
}

// Turns the post-commands into a dispatch in which case 0 is the ending that the program chain had
// before. With two jumps that bring end actions, the cases are 0, 1 and 2.
void DispatchEndActions(const PGCEditor& pgc, CaseList cases) {
    const std::string error = kInternalError;
    if (cases.size() < 2) {
        throw std::runtime_error(error + "less than two cases in end action for PGC " + pgc.Name());
    }
    if (cases.front().key != kDefaultKey) {
        throw std::runtime_error(error + "no default case for PGC " + pgc.Name());
    }

    const CommandArray post_commands = pgc.GetPostCommandArray();
    const CommandArray& own_ending = *cases.front().commands;
    AppendCommands(own_ending, post_commands);
    // One that has a next program chain goes on to it, as it did without end actions: the case's Break leaves
    // the link to the player.
    if (own_ending.Empty() && pgc.GetNextPGCRef().empty()) {
        own_ending.Append().GetComponents().SetOperation(eJumpOperation::Exit);
    }

    // The dispatch is appended to this same array, so the old commands have to go first. They live
    // on in case 0, which is why the copy above comes before this.
    post_commands.Clear();
    FinalizeCases(cases, kEndActionGPRM);
    GenerateDispatchBlock(post_commands, std::move(cases), pgc, kEndActionGPRM);
}

// A direct set takes its value from the command itself instead of from a general register.
ComponentsEditor MakeSystemSet(const CommandEditor& command, eSetSystemOperation operation) {
    const ComponentsEditor set = command.GetComponents();
    set.SetOperation(operation);
    set.SetDirectSet(true);
    return set;
}

ComponentsEditor AppendSystemSet(const CommandArray& commands, eSetSystemOperation operation) {
    return MakeSystemSet(commands.Append(), operation);
}

// Moves the button number out of a jump into a command of its own before it. For a jump at index 2
// with button 5, the new command at 2 sets button 5 and the jump, now at 3, names none. Answers
// true when it has inserted that command, so that the caller can step over it.
bool SetButtonFirst(const CommandArray& commands, std::uint32_t index, const PGCEditor& source) {
    const ComponentsEditor jump = commands.Get(index).GetComponents();
    if (!SetsButtonFirst(jump, source)) return false;
    MakeSystemSet(InsertCommandAt(commands, index), eSetSystemOperation::SetHL_BTNN)
        .SetHL_BTNN(jump.GetHL_BTNN());
    commands.Get(index + 1).GetComponents().SetHL_BTNN(0);
    return true;
}

// A menu of commands alone, with neither pictures nor an ending of its own, does the same where its commands
// move to another such menu that it links to.
bool HoldsOnlyPreCommands(const PGCEditor& menu) {
    const auto plays = [](const TrackEditor& track) { return track.GetSegmentCount() > 0; };
    // When the count for the whole menu equals that of its pre-commands, no other commands are
    // left that would have to move along.
    return !AnyOf(menu.GetTrackArray(), plays) &&
           CountPGCCommands(menu) == menu.GetPreCommandArray().Size() && menu.GetNextPGCRef().empty() &&
           menu.GetPreviousPGCRef().empty() && menu.GetGoUpPGCRef().empty();
}

// The detour into the dispatch of the root menu has to come first. Where the root menu's commands leave it no
// room, as a key's dispatch over many titles can fill it, they go on in a menu of their own.
void MakeRoomForDetour(const PGCEditor& root_menu) {
    // The detour is a single command, so one free place is enough.
    if (CountPGCCommands(root_menu) < kMaxCommandsInPGC) return;
    if (!HoldsOnlyPreCommands(root_menu)) throw std::runtime_error("Overflowed VTSM root precommand block.");
    const PGCEditor rest = MakeVTSMMenuPGC(root_menu.GetZREditor(), root_menu.GetVTSRef());
    const CommandArray commands = root_menu.GetPreCommandArray();
    AppendCommands(rest.GetPreCommandArray(), commands);
    // Cleared only after the copy. The root menu then holds just the link to the rest, and the
    // detour goes in before it.
    commands.Clear();
    SetLinkPGCNCommand(commands.Append(), rest.Name());
}

// The flags go along with the numbers, so that a stream which the jump leaves alone is left alone
// here too.
void EmitStreamSelection(const CommandArray& commands, const ComponentsEditor& jump) {
    const ComponentsEditor set = AppendSystemSet(commands, eSetSystemOperation::SetSTN);
    set.SetAGLFlag(jump.GetAGLFlag());
    set.SetAGLN(jump.GetAGLN());
    set.SetSPFlag(jump.GetSPFlag());
    set.SetSPSTN(jump.GetSPSTN());
    set.SetSP_DISP_FLAG(jump.GetSP_DISP_FLAG());
    set.SetAFlag(jump.GetAFlag());
    set.SetASTN(jump.GetASTN());
}

}  // namespace

void JumpAnywhereResolver::Run() {
    // Has to come first: an arrival loads the end action number that this stores in the jump, and
    // the end actions copied into post-commands may themselves hold Jump Anywheres for the loop
    // below to resolve.
    GenerateEndActions();
    // By index, since the project gains trampolines on the way.
    for (std::uint32_t index = 0; index < root_.GetPGCCount(); ++index) {
        ResolveJumpAnywhereCommands(root_.GetPGC(index));
    }
}

void JumpAnywhereResolver::GenerateEndActions() {
    // All jumps are registered before the first dispatch is written, since any program chain may
    // add a case to a given destination.
    for (const PGCEditor& pgc : root_.GetPGCArray()) {
        for (const CommandArray& commands : CommandsOnDisc(pgc)) RegisterEndActions(commands);
    }
    // By index, as a dispatch without enough room adds menus to the project.
    for (std::uint32_t index = 0; index < root_.GetPGCCount(); ++index) {
        const PGCEditor pgc = root_.GetPGC(index);
        const auto found = end_action_cases_.find(pgc.Name());
        // Only the list is moved out. The destination's name stays in the map, and `EmitArrival`
        // looks for it there to tell whether the register has to be set.
        if (found != end_action_cases_.end()) DispatchEndActions(pgc, std::move(found->second));
    }
}

void JumpAnywhereResolver::RegisterEndActions(const CommandArray& commands) {
    for (const CommandEditor& command : commands.Where(CommandEditor::IsJumpAnywhere())) {
        const ComponentsEditor jump = command.GetComponents();
        const CommandArray end_actions = jump.FindEndActionArray();
        if (end_actions.Empty()) continue;
        // The inner ones first, so that their copies carry their numbers.
        RegisterEndActions(end_actions);
        // The number is kept in the jump itself, from where it reaches the register when the jump
        // is resolved.
        jump.SetEndActionID(RegisterEndAction(jump.GetMainDestination(), end_actions));
    }
}

// Gives each call a new case, even for end actions equal to earlier ones. The default case is put
// in with the first of them, and stays empty until `DispatchEndActions` fills it with the
// destination's own post-commands.
std::uint32_t JumpAnywhereResolver::RegisterEndAction(const std::string& destination,
                                                      const CommandArray& end_actions) {
    CaseList& cases = end_action_cases_[destination];
    if (cases.empty()) cases.push_back({kDefaultKey});
    const DispatchCase& added = AppendCase(cases);
    AppendCommands(*added.commands, end_actions);
    return added.key;
}

void JumpAnywhereResolver::ResolveJumpAnywhereCommands(const PGCEditor& pgc) {
    for (const CommandArray& commands : CommandsOnDisc(pgc)) {
        // By index, since a jump may gain a command before it.
        for (std::uint32_t index = 0; index < commands.Size(); ++index) {
            if (!commands.Get(index).IsJumpAnywhereCommand()) continue;
            // The inserted command has pushed the jump on by one, so the index follows it.
            // Otherwise the new command would be resolved in place of the jump.
            if (SetButtonFirst(commands, index, pgc)) ++index;
            ResolveJumpAnywhere(commands.Get(index), pgc);
        }
    }
}

void JumpAnywhereResolver::ResolveJumpAnywhere(const CommandEditor& command, const PGCEditor& source) {
    const ComponentsEditor jump = command.GetComponents();
    const std::string name = jump.GetMainDestination();
    // An empty name is not looked up, but gives an invalid program chain and so ends in the same
    // check as an unknown one.
    const PGCEditor destination = name.empty() ? PGCEditor() : root_.GetPGC(name);
    if (!destination.IsValid()) {
        if (source.IsOrphanPGC()) return;  // It never reaches the disc.
        throw CommandCompileError(kUnresolved,
                                  "a command of " + source.Describe() + " goes to \"" + name +
                                      "\", which the project does not hold (field mainDestination)");
    }

    const PlayerDomain domain = source.GetPlayerDomain();
    const bool same_title_set = source.GetVTSRef() == destination.GetVTSRef();
    // Where one command will do, this call has already rewritten the jump in place, and nothing
    // more is needed.
    if (TryResolveDirect(jump, domain, same_title_set, destination) == JumpRoute::NeedsTrampoline) {
        // The trampoline is made before the command is overwritten, as it reads and copies the
        // original jump.
        SetJumpSSCommand(command, MakeTrampoline(command, destination), domain);
    }
}

std::string JumpAnywhereResolver::MakeTrampoline(const CommandEditor& command, const PGCEditor& destination) {
    const ComponentsEditor jump = command.GetComponents();
    // The position of an equal jump is also that of its trampoline's name, as the two lists grow
    // together. Jumps that differed only in a button which `SetButtonFirst` took out are equal by
    // now.
    const std::uint32_t known = FirstIndexIf(
        *trampolined_jumps_, [&](const CommandEditor& other) { return other.GetComponents().Compare(jump); });
    if (known < trampolines_.size()) return trampolines_[known];

    const PGCEditor trampoline = MakeVMGMMenuPGC(root_);
    // A destination without a title set is in the trampoline's own domain, so the trampoline can
    // make the last jump itself.
    if (destination.GetVTSRef().empty()) {
        EmitArrival(trampoline.GetPreCommandArray(), PlayerDomain::VideoManagerMenu, jump, destination);
    } else {
        EmitDetourByRootMenu(trampoline.GetPreCommandArray(), jump, destination);
    }
    trampolined_jumps_->AppendCopy(command);
    return trampolines_.emplace_back(trampoline.Name());
}

// Splits the jump in two: the arrival becomes a case of the title set, and the trampoline only
// sets its key and enters the root menu. The third different jump into a title set gets key 3, so
// its trampoline puts 3 into the register.
void JumpAnywhereResolver::EmitDetourByRootMenu(const CommandArray& commands, const ComponentsEditor& jump,
                                                const PGCEditor& destination) {
    const std::string vts_name = destination.GetVTSRef();
    const DispatchCase& arrival = AppendCase(root_menu_cases_[vts_name]);
    EmitArrival(*arrival.commands, PlayerDomain::TitleSetMenu, jump, destination);

    // Called for its effect: the jump below needs a root menu to enter. `GenerateRootMenuBlocks`
    // finds the same one again.
    FindOrMakeVTSMRootMenu(root_, vts_name);
    SetDirectSetCommand(commands.Append(), kDispatchGPRM, arrival.key);
    SetTitleSetMenuJump(commands.Append().GetComponents(), eJumpOperation::JumpSS, vts_name, MenuIDs::Root);
}

void JumpAnywhereResolver::EmitArrival(const CommandArray& commands, PlayerDomain domain,
                                       const ComponentsEditor& jump, const PGCEditor& destination) const {
    if (SelectsStream(jump)) EmitStreamSelection(commands, jump);
    if (const std::uint32_t button = jump.GetHL_BTNN()) {
        AppendSystemSet(commands, eSetSystemOperation::SetHL_BTNN).SetHL_BTNN(button);
    }
    // Depends on the destination, not on whether this jump brings end actions, because the
    // destination's post-commands choose by this register however it was reached.
    if (end_action_cases_.contains(destination.Name())) {
        SetDirectSetCommand(commands.Append(), kEndActionGPRM, jump.GetEndActionID());
    }

    // The jump comes last, since nothing after it would run.
    const CommandEditor last = commands.Append();
    SetJumpAnywhereCommand(last, destination.Name(), jump.GetSubDestination());
    // The commands run in the destination's title set, or in the manager for a menu there, so a
    // direct jump is expected. Another trampoline would only lead back here, hence the error.
    if (TryResolveDirect(last.GetComponents(), domain, /*same_title_set=*/true, destination) !=
        JumpRoute::Direct) {
        throw std::runtime_error(kUnresolved);
    }
}

void JumpAnywhereResolver::GenerateRootMenuBlocks() {
    for (auto& [vts_name, cases] : root_menu_cases_) {
        const PGCEditor root_menu = FindOrMakeVTSMRootMenu(root_, vts_name);
        MakeRoomForDetour(root_menu);
        // The dispatch gets a menu of its own, so that the root menu gives up one command however
        // many cases there are.
        const PGCEditor dispatcher = MakeVTSMMenuPGC(root_, vts_name);
        const CommandEditor detour = InsertCommandAt(root_menu.GetPreCommandArray(), 0);
        SetLinkPGCNCommand(detour, dispatcher.Name());
        // The comparison with the first key, 1, lets a clear register pass: the menu's own
        // commands then run as if there were no detour.
        SetDirectCompare(detour, kDispatchGPRM, kFirstKey);

        // Each case clears the register, so that the root key does not repeat an old jump the next
        // time it enters this menu.
        FinalizeCases(cases, kDispatchGPRM);
        GenerateDispatchBlock(dispatcher.GetPreCommandArray(), std::move(cases), dispatcher, kDispatchGPRM);
    }
    root_menu_cases_.clear();
    root_.GetZROverview().SetJumpAnywhere(false);
}
