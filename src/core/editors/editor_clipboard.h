#pragma once

#include "core/editors/editor_array.h"

/// An editor on a tree of its own that holds copied elements, in one array for each kind.
class EditorClipboard : public EditorBase {
public:
    EditorClipboard(AVTree* tree, const AVUndo::AVUndoAccessor& undo);

    std::unique_ptr<EditorBase> copy() const override;

    /// The array for elements of `traits`. Making it when it is absent is not recorded for undo.
    EditorContainerEmbryo GetArrayBase(const EditorContainerTraits* traits) const;
};

namespace DeduvaProxy {

/// `T` is the editor of a kind that is declared with `clipboard`.
template <class T>
EditorArray<T> GetFromClipboard(const EditorClipboard& clipboard) {
    return EditorArray<T>(clipboard.GetArrayBase(&T::sClipboardTraits));
}

}  // namespace DeduvaProxy
