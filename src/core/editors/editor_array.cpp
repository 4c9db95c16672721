/*
 * Moves and inserts the elements of an array node through the undo operations, handing them the
 * current undo stack. Both inserts end in `InsertUnchecked`, once the name is known to be free or
 * has been generated.
 */
#include "core/editors/editor_array.h"

#include "core/undo/operations.h"

void EditorArrayBase::Move(std::uint32_t from, std::uint32_t to) const {
    AVUndo::MoveChild(*Array(), from, to, Undo().GetUndoStack());
}

EditorEmbryo EditorArrayBase::InsertBase(const AVTreeMultiNode* node, std::uint32_t index) const {
    ThrowIfNotValid();
    return InsertUnchecked(node, index, GetUniqueName());
}

EditorEmbryo EditorArrayBase::InsertBase(const AVTreeMultiNode* node, std::uint32_t index,
                                         const std::string& name) const {
    if (Has(name)) throw std::runtime_error('"' + name + " already in array.");
    return InsertUnchecked(node, index, name);
}

EditorEmbryo EditorArrayBase::InsertUnchecked(const AVTreeMultiNode* node, std::uint32_t index,
                                              const std::string& name) const {
    // Inserts a copy, so the source node stays where it is.
    const AVTreeRef element =
        AVUndo::InsertChild(*Array(), name, AVUndo::CopyOf(node), index, Undo().GetUndoStack());
    // Without an inserted element the embryo gets a null node.
    return Embryo().At(element ? &element.AsMultiNode() : nullptr);
}
