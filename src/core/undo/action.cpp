#include "core/undo/action.h"

#include "core/editors/editor_base.h"
#include "core/errors/trace.h"
#include "core/tree/av_tree.h"
#include "core/undo/undo_stack.h"

namespace AVUndo {

Action::Action(AVUndoAccessor undo, std::uint32_t type, AVTree* root)
    : undo_(undo), id_(undo.GetUndoStack().BeginAction(type)), root_(root) {}

Action::Action(const EditorBase& editor, std::uint32_t type)
    : Action(editor.Undo(), type,
             editor.Undo().IsOn() && editor.Root() ? &editor.Root()->AsTree() : nullptr) {}

Action::~Action() {
    try {
        Close();
    } catch (const std::exception& error) {
        DebugPrintf("Undo failed in ~Action: %s\n", error.what());
    } catch (...) {
        DebugPrintf("Undo failed in ~Action\n");
    }
}

void Action::Close() const {
    const UndoStack stack = undo_.GetUndoStack();
    stack.EndAction(id_);
    if (!root_) {
        undo_.GetRedoStack().Clear();
    } else if (stack.GetTopActionID() == id_) {
        UndoIt(undo_, root_, /*keep_for_redo=*/false);
    }
}

}  // namespace AVUndo
