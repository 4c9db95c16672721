#include "model/project/navigation/jump_commands.h"

#include "core/editors/editor_algorithms.h"
#include "model/project/navigation/components_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

std::string SystemSpaceDestination(const ComponentsEditor& jump) {
    switch (jump.GetDomainID()) {
        case eDomainID::VideoManagerMenu:
        case eDomainID::VideoManagerPGC: return jump.GetMainDestination();
        case eDomainID::TitleSetMenu: return jump.GetSubDestination();
        default: return {};
    }
}

}  // namespace

CommandEditor GetFirstJumpCommand(const CommandArray& commands) {
    return FirstIf(commands, CommandEditor::IsJump());
}

JumpDestination GetFirstJumpDestination(const CommandArray& commands) {
    const CommandEditor jump = GetFirstJumpCommand(commands);
    return jump.IsValid() ? ZevavMacroUtils::GetDestinationPGC(jump) : JumpDestination{};
}

PGCEditor FindDestinationPGC(const ZREditor& root, const JumpDestination& destination) {
    return destination.pgc.empty() ? PGCEditor() : root.GetPGC(destination.pgc);
}

void SetJumpAnywhere(const CommandEditor& command, const JumpDestination& destination) {
    const ComponentsEditor components = command.GetComponents();
    components.Clear();
    components.SetOperation(eJumpOperation::JumpAnywhere);
    components.SetMainDestination(destination.pgc);
    components.SetSubDestination(destination.entry_point);
}

void SetLinkTopPGCommand(const CommandEditor& command) {
    const ComponentsEditor components = command.GetComponents();
    components.Clear();
    components.SetOperation(eLinkType::LinkSIns);
    components.SetLinkSIns(eLinkSIns::LinkTopPG);
}

namespace ZevavMacroUtils {

JumpDestination GetDestinationPGC(const CommandEditor& command) {
    const ComponentsEditor jump = command.GetComponents();
    switch (jump.GetOperation<eJumpOperation>()) {
        case eJumpOperation::JumpTT:
        case eJumpOperation::JumpAnywhere: return {jump.GetMainDestination(), jump.GetSubDestination()};
        case eJumpOperation::JumpSS: return {SystemSpaceDestination(jump)};
        default: return {};
    }
}

void SetCommandLinkTopPG(const CommandEditor& command, const PGCEditor& pgc) {
    SetJumpAnywhere(command, {pgc.Name(), pgc.GetEntryPoint(0).Name()});
}

}  // namespace ZevavMacroUtils
