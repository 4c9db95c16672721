#pragma once

#include "core/editors/editor_embryo.h"
#include "core/editors/tree_holder.h"
#include "core/undo/undo_stack.h"

namespace test {

/// An empty tree with undo, and an `Editor` on its root.
template <class Editor>
class EditedTree {
public:
    const Editor& operator*() const { return editor_; }
    const Editor* operator->() const { return &editor_; }

    void Undo() const { AVUndo::UndoIt(undo_, tree_.get()); }

private:
    AVTree store_;
    const AVUndo::AVUndoAccessor undo_{&store_};
    const AVTreeHolder tree_;
    const Editor editor_{EditorEmbryo::ForRoot(tree_.get(), undo_)};
};

}  // namespace test
