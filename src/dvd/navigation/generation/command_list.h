#pragma once

#include <memory>

#include "core/editors/tree_holder.h"
#include "model/project/navigation/command_editor.h"

/// Commands that have no place in a project yet. They lie in a tree of their own, without undo.
class CommandList {
public:
    CommandList();

    const CommandArray& operator*() const { return commands_; }
    const CommandArray* operator->() const { return &commands_; }

private:
    std::unique_ptr<AVTreeHolder> tree_;
    CommandArray commands_;
};
