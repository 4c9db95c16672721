#pragma once

class AVTree;

namespace AVUndo {

class UndoStack;

/// A handle on an undo store: the tree that holds the undo and redo history of another tree.
/// An accessor without a store turns undo off.
class AVUndoAccessor {
public:
    AVUndoAccessor() = default;

    /// `store` is empty or already a store, and outlives every copy of the accessor.
    explicit AVUndoAccessor(AVTree* store);

    bool IsOn() const { return store_ != nullptr; }
    AVTree* Store() const { return store_; }

    UndoStack GetUndoStack() const;
    UndoStack GetRedoStack() const;

private:
    AVTree* store_ = nullptr;
};

/// Reverts the newest action on the tree `root`, with any changes made since it ended.
void UndoIt(AVUndoAccessor undo, AVTree* root, bool keep_for_redo = true);

/// Repeats the action undone last, after dropping the changes made since outside any action.
void RedoIt(AVUndoAccessor undo, AVTree* root);

}  // namespace AVUndo
