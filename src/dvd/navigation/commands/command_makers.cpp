#include "dvd/navigation/commands/command_makers.h"

#include "model/project/navigation/jump_commands.h"

namespace {

void SetLinkSInsCommand(const CommandEditor& command, eLinkSIns link) {
    const ComponentsEditor components = command.GetComponents();
    components.Clear();
    components.SetOperation(eLinkType::LinkSIns);
    components.SetLinkSIns(link);
}

}  // namespace

void SetGoToCommand(const CommandEditor& command, std::uint32_t index) {
    const ComponentsEditor components = command.GetComponents();
    components.SetOperation(eGoToOperation::Goto);
    components.SetCommandNum(index + 1);
}

void SetLinkPGCNCommand(const CommandEditor& command, const std::string& destination) {
    const ComponentsEditor components = command.GetComponents();
    components.SetOperation(eLinkType::LinkPGCN);
    components.SetMainDestination(destination);
}

void SetJumpSSCommand(const CommandEditor& command, const std::string& destination, PlayerDomain source) {
    const ComponentsEditor components = command.GetComponents();
    components.SetOperation(source == PlayerDomain::Title ? eJumpOperation::CallSS : eJumpOperation::JumpSS);
    components.SetDomainID(eDomainID::VideoManagerPGC);
    components.SetMainDestination(destination);
    components.SetSubDestination({});
}

void SetDirectSetCommand(const CommandEditor& command, std::uint32_t gprm, std::uint32_t value) {
    const ComponentsEditor components = command.GetComponents();
    components.SetOperation(eSetOperation::Move);
    components.SetSetArgOne(gprm);
    components.SetSetArgTwo(value);
    components.SetDirectSet(true);
}

void SetDirectCompare(const CommandEditor& command, std::uint32_t gprm, std::uint32_t value) {
    const ComponentsEditor components = command.GetComponents();
    components.SetComparisonType(eComparisonType::GreaterOrEqual);
    components.SetCompArgOne(gprm);
    components.SetCompArgTwo(value);
    components.SetDirectCompare(true);
}

void SetResumeCommand(const CommandEditor& command) { SetLinkSInsCommand(command, eLinkSIns::RSM); }

void SetJumpAnywhereCommand(const CommandEditor& command, const std::string& pgc,
                            const std::string& entry_point) {
    SetJumpAnywhere(command, {pgc, entry_point});
}

void CopyCommandRebasingGoTo(const CommandEditor& target, const CommandEditor& source) {
    target.CopyContents(source.Node());
    const ComponentsEditor components = target.GetComponents();
    const std::int64_t line = components.GetCommandNum();
    const std::int64_t moved = line - source.Index() + target.Index();
    if (line != 0 && moved > 0) components.SetCommandNum(static_cast<std::uint32_t>(moved));
}

void AppendCommands(const CommandArray& target, const CommandArray& source) {
    for (const CommandEditor& command : source) CopyCommandRebasingGoTo(target.Append(), command);
}

CommandEditor InsertCommandAt(const CommandArray& commands, std::uint32_t index) {
    for (const CommandEditor& command : commands) {
        const ComponentsEditor components = command.GetComponents();
        const std::uint32_t line = components.GetCommandNum();
        if (line > index) components.SetCommandNum(line + 1);
    }
    return commands.Insert(index);
}
