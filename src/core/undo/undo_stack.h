#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/tree/av_tree_base.h"
#include "core/undo/undo_accessor.h"

/// A record was asked of a stack that has no tree.
class BadAccessorExcept : public std::runtime_error {
public:
    explicit BadAccessorExcept(const std::string& accessor)
        : runtime_error("Use of invalid accessor : " + accessor) {}
};

namespace AVUndo {

enum class ChangeType : std::uint32_t { Set, Insert, Delete, Move };

/// One change of a container, as far as it takes to revert it.
struct Change {
    ChangeType type = ChangeType::Set;
    std::string name;    ///< Of the child that changed.
    AVTreeBasePtr data;  ///< The child that was removed or replaced, if any.
    std::size_t from = 0;
    std::size_t to = 0;  ///< The index of an insertion or deletion; with `from`, the move that leads back.
};

/// The undo or the redo half of an undo store: numbered changes, and the actions that group them.
/// A stack without a tree is empty and records nothing.
class UndoStack {
public:
    UndoStack() = default;
    explicit UndoStack(AVTree& tree);

    bool IsRecording() const { return tree_ != nullptr; }

    // Each of these is 0 when the stack holds no such record.
    std::uint32_t GetActionCount() const;
    std::uint32_t GetTopActionType() const;
    std::uint32_t GetTopActionID() const;
    std::uint32_t GetTopChangeNumber() const;

    /// Numbers start at 1 and are never used twice.
    std::uint32_t GetNextChangeNumber() const;

    /// Answers the action's identifier.
    std::uint32_t BeginAction(std::uint32_t type) const;
    /// Folds the actions begun since into this one, and drops it if it changed nothing.
    void EndAction(std::uint32_t id) const;
    void Record(const AVTreeMultiNode& container, Change change) const;
    void Clear() const;

    /// Reverts the changes from `first_number` on in the tree `root`, recording on `target` how to repeat
    /// them.
    void RevertChanges(std::uint32_t first_number, AVTree& root, const UndoStack& target) const;
    /// Reverts the newest action, which becomes an action of `target`.
    void RevertTopAction(AVTree& root, const UndoStack& target) const;

private:
    AVTreeArray& Actions() const;
    AVTreeArray& Changes() const;

    AVTree* tree_ = nullptr;
};

}  // namespace AVUndo
