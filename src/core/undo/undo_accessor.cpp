/*
 * Moves actions between a store's two stacks: an undo reverts the top action of one and can record
 * its inverse on the other, and a redo goes the opposite way. Both then save the undo stack's next
 * change number in the store, which is how a later redo knows the changes made since.
 */
#include "core/undo/undo_accessor.h"

#include "core/undo/undo_records.h"
#include "core/undo/undo_stack.h"

namespace AVUndo {
namespace {

using records::Store;

UndoStack StackIn(AVTree* store, Store::Slot slot) {
    return store ? UndoStack(store->SlotSubtree(slot).AsTree()) : UndoStack();
}

// The changes from here on are those that the next redo drops.
void MarkUndoPosition(AVUndoAccessor undo) {
    undo.Store()->SetSlot(Store::kLastUndoNumber, undo.GetUndoStack().GetNextChangeNumber());
}

}  // namespace

AVUndoAccessor::AVUndoAccessor(AVTree* store)
    : store_(store ? &records::As<records::Store>(*store) : nullptr) {}

UndoStack AVUndoAccessor::GetUndoStack() const { return StackIn(store_, records::Store::kUndoStack); }

UndoStack AVUndoAccessor::GetRedoStack() const { return StackIn(store_, records::Store::kRedoStack); }

void UndoIt(AVUndoAccessor undo, AVTree* root, bool keep_for_redo) {
    const UndoStack undo_stack = undo.GetUndoStack();
    // Also the way out for an accessor without a store, since the mark below needs one.
    if (undo_stack.GetActionCount() == 0) return;
    undo_stack.RevertTopAction(*root, keep_for_redo ? undo.GetRedoStack() : UndoStack());
    MarkUndoPosition(undo);
}

void RedoIt(AVUndoAccessor undo, AVTree* root) {
    const UndoStack redo_stack = undo.GetRedoStack();
    if (redo_stack.GetActionCount() == 0) return;
    const UndoStack undo_stack = undo.GetUndoStack();
    // Comes before the redo, whose records fit the tree as the last undo left it. With a mark of
    // 8, changes 8 and 9 are reverted here, and the empty target keeps nothing of them.
    undo_stack.RevertChanges(undo.Store()->GetChildIntValue(Store::kLastUndoNumber), *root, UndoStack());
    redo_stack.RevertTopAction(*root, undo_stack);
    MarkUndoPosition(undo);
}

}  // namespace AVUndo
