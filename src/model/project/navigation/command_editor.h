#pragma once

#include "model/project/navigation/components_editor.h"
#include "schema/deduva/command.h"

/// One navigation command: its components as authored, and the eight bytes that the last build made of them.
class CommandEditor : public Deduva::CommandEditorBase {
public:
    struct IsJump {
        bool operator()(const CommandEditor& command) const { return command.IsJumpCommand(); }
    };
    struct IsJumpAnywhere {
        bool operator()(const CommandEditor& command) const { return command.IsJumpAnywhereCommand(); }
    };

    using CommandEditorBase::CommandEditorBase;

    /// A link is not a jump; a Jump Anywhere is.
    bool IsJumpCommand() const;
    bool IsJumpAnywhereCommand() const;
};

/// A list of navigation commands, in the order in which they run.
class CommandArray : public EditorArray<CommandEditor> {
public:
    using EditorArray::EditorArray;

    std::uint32_t JumpCount() const;
    std::uint32_t JumpAnywhereCount() const;

    PredicateIterator<CommandEditor::IsJump> JumpBegin() const { return {*this, 0}; }
    PredicateIterator<CommandEditor::IsJumpAnywhere> JumpAnywhereBegin() const { return {*this, 0}; }
};
