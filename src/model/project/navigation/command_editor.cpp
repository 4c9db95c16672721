#include "model/project/navigation/command_editor.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"

const EditorPrototypes<CommandEditor, CommandArray, ComponentsEditor> kPrototypes;

bool CommandEditor::IsJumpCommand() const { return GetComponents().GetCommandType() == eCommandType::Jump; }

bool CommandEditor::IsJumpAnywhereCommand() const {
    return IsJumpCommand() && GetComponents().GetOperation<eJumpOperation>() == eJumpOperation::JumpAnywhere;
}

std::uint32_t CommandArray::JumpCount() const { return CountIf(*this, CommandEditor::IsJump()); }

std::uint32_t CommandArray::JumpAnywhereCount() const {
    return CountIf(*this, CommandEditor::IsJumpAnywhere());
}
