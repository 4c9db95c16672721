#pragma once

#include "core/undo/undo_accessor.h"

class AVTreeMultiNode;
struct EditorContainerTraits;

/// All that an editor is made from. An empty embryo makes an invalid editor.
struct EditorEmbryo {
    AVTreeMultiNode* node = nullptr;
    AVTreeMultiNode* root = nullptr;
    AVUndo::AVUndoAccessor undo;

    static EditorEmbryo ForRoot(AVTreeMultiNode* root, AVUndo::AVUndoAccessor undo = {}) {
        return {root, root, undo};
    }

    /// The embryo of another node of the same tree.
    EditorEmbryo At(AVTreeMultiNode* other) const { return {other, root, undo}; }
};

/// All that a container editor is made from.
struct EditorContainerEmbryo : EditorEmbryo {
    const EditorContainerTraits* traits = nullptr;
};
