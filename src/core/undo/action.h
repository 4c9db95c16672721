#pragma once

#include <cstdint>

#include "core/undo/undo_accessor.h"

class EditorBase;

namespace AVUndo {

/// A transaction: the changes made while it lives are undone and redone as one. Unless `End` was called, its
/// destructor rolls them back. An action inside another becomes part of the outer one.
///
///     AVUndo::Action action(track, kInsertSegment);
///     ...
///     action.End();
class Action {
public:
    /// `type` is the caller's own label, which `UndoStack::GetTopActionType` gives back.
    Action(AVUndoAccessor undo, std::uint32_t type, AVTree* root);
    Action(const EditorBase& editor, std::uint32_t type);
    ~Action();

    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    /// Commits the action.
    void End() { root_ = nullptr; }

private:
    void Close() const;

    AVUndoAccessor undo_;
    std::uint32_t id_;
    AVTree* root_;  ///< The tree to roll back; null once committed.
};

}  // namespace AVUndo
