#include "core/editors/editor_clipboard.h"

#include "core/editors/container_traits.h"
#include "core/tree/av_tree.h"

EditorClipboard::EditorClipboard(AVTree* tree, const AVUndo::AVUndoAccessor& undo)
    : EditorBase(EditorEmbryo::ForRoot(tree, undo)) {}

std::unique_ptr<EditorBase> EditorClipboard::copy() const { return std::make_unique<EditorClipboard>(*this); }

EditorContainerEmbryo EditorClipboard::GetArrayBase(const EditorContainerTraits* traits) const {
    return {Embryo().At(&Tree()->GetOrAddArray(std::string(traits->name) + "Array")), traits};
}
