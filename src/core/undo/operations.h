#pragma once

#include "core/tree/av_tree.h"
#include "core/undo/undo_stack.h"

/// The undoable operations. Each writes the tree, records on `stack` how to revert that, notes the change for
/// the next notification pass, and tells observers at once of any subtree that it destroys.
namespace AVUndo {

/// A copy to hand to an operation; null for null.
inline AVTreeBasePtr CopyOf(const AVTreeBase* node) { return node ? node->Clone() : nullptr; }

/// Replaces or adds the child called `name`. A null `node` removes it.
AVTreeRef SetChild(AVTree& tree, const std::string& name, AVTreeBasePtr node, const UndoStack& stack);

/// Writes a slot in place, with nothing to undo: for a tree without undo. Observers hear of it at the next
/// pass.
void WriteSlotInPlace(AVTree& tree, std::size_t index, AVTreeNode::Value value);

/// Replaces the child or slot at `index`. A null `node` resets the slot, or removes the child.
AVTreeRef SetArrayChild(AVTreeMultiNode& container, std::size_t index, AVTreeBasePtr node,
                        const UndoStack& stack);

/// In an array, inserts before `index`, or last when that is past the end. In a tree this is `SetChild`.
AVTreeRef InsertChild(AVTreeMultiNode& container, const std::string& name, AVTreeBasePtr node,
                      std::size_t index, const UndoStack& stack);

/// Deletes the child at `index`, or the last when that is past the end. A slot goes back to its default.
void DeleteChild(AVTreeMultiNode& container, std::size_t index, const UndoStack& stack);

/// Moves an element before the one now at `to`, or to the end.
void MoveChild(AVTreeArray& array, std::size_t from, std::size_t to, const UndoStack& stack);

// A child of another type is replaced.
AVTree& GetOrCreateChildTree(AVTree& tree, const std::string& name, const UndoStack& stack);
AVTreeArray& GetOrCreateChildArray(AVTree& tree, const std::string& name, const UndoStack& stack);

inline AVTree& ChildTreeAt(AVTreeMultiNode& container, std::size_t index) {
    return container.At(index).AsTree();
}
inline AVTreeArray& ChildArrayAt(AVTreeMultiNode& container, std::size_t index) {
    return container.At(index).AsArray();
}

}  // namespace AVUndo
