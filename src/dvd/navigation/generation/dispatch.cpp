/*
 * Writes a choice between cases as a binary search of conditional GoTo commands on one general
 * parameter. FinalizeCases comes first: it has each case clear the register and makes sure that it
 * cannot run on into the next one. GenerateDispatchBlock then moves leading cases into new menus
 * until the rest fits into the program chain, and EmitBinarySearch writes the tests and the cases.
 * The cases must be in rising order of their keys, and their lengths must not change in between,
 * for the GoTo lines are worked out from them.
 */
#include "dvd/navigation/generation/dispatch.h"

#include <stdexcept>
#include <utility>

#include "dvd/navigation/commands/command_limits.h"
#include "dvd/navigation/commands/command_makers.h"
#include "dvd/navigation/generation/direct_jumps.h"
#include "dvd/navigation/generation/menu_pgc_makers.h"
#include "model/project/root/zr_editor.h"

namespace {

bool AlwaysLeaves(const ComponentsEditor& command) {
    // A command with a condition may be passed over, so it cannot be relied on to end a case.
    if (command.GetComparisonType() != eComparisonType::None) return false;
    switch (command.GetCommandType()) {
        case eCommandType::GoTo: return command.GetOperation<eGoToOperation>() == eGoToOperation::Break;
        case eCommandType::Jump: return true;
        case eCommandType::Link: {
            const auto link = command.GetOperation<eLinkType>();
            if (link == eLinkType::LinkSIns) return command.GetLinkSIns() != eLinkSIns::LinkNoLink;
            // The range leans on the order of the enumerators between LinkPGCN and LinkCN.
            return link >= eLinkType::LinkPGCN && link <= eLinkType::LinkCN;
        }
        default: return false;
    }
}

bool CanRunPastEnd(const CommandArray& commands) {
    const auto goes_past_end = [&](const CommandEditor& command) {
        const ComponentsEditor components = command.GetComponents();
        return components.GetCommandType() == eCommandType::GoTo &&
               components.GetCommandNum() > commands.Size();
    };
    return !AlwaysLeaves(commands.Back().GetComponents()) || AnyOf(commands, goes_past_end);
}

// How many commands the search over the cases takes on the disc, where `source` holds it. The jumps in the
// cases are resolved after the search is made, and one that sets its button first gains a command then.
std::uint32_t CountOnDisc(std::span<const DispatchCase> cases, const PGCEditor& source) {
    std::uint32_t count = CountCaseCommands(cases);
    const auto gains_command = [&](const CommandEditor& command) {
        return command.IsJumpAnywhereCommand() && SetsButtonFirst(command.GetComponents(), source);
    };
    for (const DispatchCase& each : cases) count += CountIf(*each.commands, gains_command);
    return count;
}

// The most leading cases that the program chain `holder` can hold.
std::span<const DispatchCase> LeadingRun(std::span<const DispatchCase> cases, const PGCEditor& holder) {
    std::size_t length = 0;
    while (length < cases.size() && CountOnDisc(cases.first(length + 1), holder) <= kMaxCommandsInPGC)
        ++length;
    return cases.first(length);
}

// Moves the leading cases that a new menu can hold there, and puts one case in their place that leads to it.
// That leaves the register alone, for the search goes on in the new menu.
void MoveToOverflowMenu(CaseList& cases, const PGCEditor& owner, std::uint32_t gprm) {
    const ZREditor root = owner.GetZREditor();
    const PlayerDomain domain = owner.GetPlayerDomain();
    const PGCEditor overflow = domain == PlayerDomain::TitleSetMenu ? MakeVTSMMenuPGC(root, owner.GetVTSRef())
                                                                    : MakeVMGMMenuPGC(root);
    // Measured for the new menu and not for the owner, because whether a jump sets its button
    // first depends on the program chain that holds it.
    const std::span<const DispatchCase> run = LeadingRun(cases, overflow);
    if (CountCaseCommands(run) <= 1) throw std::runtime_error("Overflowed precommand block.");
    EmitBinarySearch(overflow.GetPreCommandArray(), run, gprm);

    // It takes over the lowest key of the run, so every value that belonged to a moved case now
    // leads to the new menu, where the search goes on.
    DispatchCase stand_in{cases.front().key};
    if (owner.IsMenuPGC()) {
        SetLinkPGCNCommand(stand_in.commands->Append(), overflow.Name());
    } else {
        SetJumpSSCommand(stand_in.commands->Append(), overflow.Name(), domain);
    }
    cases.erase(cases.begin() + 1, cases.begin() + std::ssize(run));
    cases.front() = std::move(stand_in);
}

}  // namespace

void FinalizeCases(const CaseList& cases, std::uint32_t gprm, CaseEnd end) {
    for (const DispatchCase& each : cases) {
        const CommandArray& commands = *each.commands;
        // It goes in first, so the case's own commands find the register at 0 and may set it anew.
        // It also means that no list is empty when CanRunPastEnd reads its last command.
        SetDirectSetCommand(InsertCommandAt(commands, 0), gprm);
        if (!CanRunPastEnd(commands)) continue;
        // This is now the line that a GoTo just past the old end lands on.
        const CommandEditor last = commands.Append();
        if (end == CaseEnd::Resume) {
            SetResumeCommand(last);
        } else {
            last.GetComponents().SetOperation(eGoToOperation::Break);
        }
    }
}

std::uint32_t CountCaseCommands(std::span<const DispatchCase> cases) {
    if (cases.empty()) return 0;
    // Three cases of 2, 3 and 2 commands take 2 tests and 7 commands, 9 in all.
    auto count = static_cast<std::uint32_t>(cases.size() - 1);  // A test between each two.
    for (const DispatchCase& each : cases) count += each.commands->Size();
    return count;
}

void EmitBinarySearch(const CommandArray& commands, std::span<const DispatchCase> cases, std::uint32_t gprm) {
    if (cases.empty()) return;
    if (cases.size() == 1) return AppendCommands(commands, *cases.front().commands);

    const auto lower = cases.first(cases.size() / 2);
    const auto upper = cases.subspan(lower.size());
    // With keys 1, 4 and 7, a value of 5 passes the test for 4, fails the one for 7 and lands in
    // the case of 4. A value below the first key lands in the first case, for that key is never
    // tested.
    const CommandEditor test = commands.Append();
    // The size already includes the test. If the test is at index 1 and the lower half takes 2
    // commands, the target is 2 + 2 = 4, the first command of the upper half.
    SetGoToCommand(test, commands.Size() + CountCaseCommands(lower));
    SetDirectCompare(test, gprm, upper.front().key);
    EmitBinarySearch(commands, lower, gprm);
    EmitBinarySearch(commands, upper, gprm);
}

void GenerateDispatchBlock(const CommandArray& commands, CaseList cases, const PGCEditor& owner,
                           std::uint32_t gprm) {
    while (!cases.empty() && CountPGCCommands(owner) + CountOnDisc(cases, owner) > kMaxCommandsInPGC) {
        MoveToOverflowMenu(cases, owner, gprm);
    }
    EmitBinarySearch(commands, cases, gprm);
}
