/*
 * Keeps changes as numbered records in the stack's own tree and plays them back newest first. A
 * caller begins an action, records changes and ends the action, which refers to its changes only
 * by a range of numbers. Reverting finds the container again from the recorded steps and applies
 * the opposite operation, passing on a target stack that can record the way forward again. The
 * numbers must rise along the array of changes, because reverting stops at the first one below its
 * limit.
 */
#include "core/undo/undo_stack.h"

#include "core/errors/qk_x.h"
#include "core/undo/operations.h"
#include "core/undo/undo_records.h"

namespace AVUndo {
namespace {

using ActionRecord = records::Action;
using ChangeRecord = records::Change;
using StackRecord = records::Stack;

template <class Record>
AVTree& RecordAt(AVTreeArray& array, std::size_t index) {
    return records::As<Record>(array.At(index).AsTree());
}

template <class Record>
AVTree& Last(AVTreeArray& array) {
    // The array must not be empty, or the index would wrap around.
    return RecordAt<Record>(array, array.Size() - 1);
}

template <class Record>
std::uint32_t NumberInLast(AVTreeArray& array, typename Record::Slot slot) {
    return array.Empty() ? 0 : Last<Record>(array).GetChildIntValue(slot);
}

void Truncate(AVTreeArray& array, std::size_t size) {
    while (array.Size() > size) array.Erase(array.Size() - 1);
}

// The counter holds the last number issued and starts at 0, so the first number is 1. It lives in
// the stack's tree beside the records, and removing records does not lower it.
std::uint32_t IssueNumber(AVTree& stack, StackRecord::Slot counter) {
    const std::uint32_t number = stack.GetChildIntValue(counter) + 1;
    stack.SetSlot(counter, number);
    return number;
}

void AppendStepsTo(const AVTreeMultiNode& node, AVTreeMultiNode& steps) {
    const AVTreeMultiNode* const parent = node.Parent();
    if (!parent) return;
    // The recursion comes before the leaf is added, so the steps run from the top down. For a
    // container at index 2 of the root's child 0, they hold 0 and then 2. The root adds no step.
    AppendStepsTo(*parent, steps);
    steps.AddLeaf(node.Info().name, static_cast<std::uint32_t>(parent->NodeToIndex(node)));
}

// In an array the index comes first, since names may repeat or be missing.
AVTreeRef FollowStep(AVTreeMultiNode& parent, const ConstAVTreeRef& step) {
    const std::size_t index = step.GetInt();
    const bool in_place = parent.IsArray() && index < parent.Size() && parent.At(index).Name() == step.Name();
    // A tree goes by name alone, and so does an array whose entry at that index is gone or has
    // another name.
    return in_place ? parent.At(index) : parent.Lookup(step.Name());
}

// Null when the record leads to no container.
AVTreeMultiNode* ContainerOf(AVTree& change, AVTree& root) {
    // A change of the root itself has no steps, so the loop is skipped and the root is the answer.
    AVTreeMultiNode* node = &root;
    for (const AVTreeRef step : change.SlotSubtree(ChangeRecord::kSteps)) {
        const AVTreeRef child = FollowStep(*node, step);
        if (!child.IsMultiNode()) return nullptr;
        node = &child.AsMultiNode();
    }
    return node;
}

AVTreeBasePtr CopyOfData(AVTree& change) {
    // The slot is a wrapper around at most one child, the one removed or replaced. The record
    // keeps its own until it is erased, so the caller gets a clone.
    const AVTreeMultiNode& data = change.SlotSubtree(ChangeRecord::kData);
    return data.Empty() ? nullptr : data.At(0).Clone();
}

void Revert(AVTree& change, AVTree& root, const UndoStack& target) {
    AVTreeMultiNode* const container = ContainerOf(change, root);
    const auto type = change.GetSlot<ChangeType>(ChangeRecord::kType);
    // The path and name are references into the record, which must therefore outlive the operation
    // below.
    const std::string& path = change.GetSlot<std::string>(ChangeRecord::kPath);
    const std::string& name = change.GetSlot<std::string>(ChangeRecord::kName);
    const std::uint32_t to = change.GetChildIntValue(ChangeRecord::kTo);

    if (type == ChangeType::Set) {
        if (!container || !container->IsTree()) throw std::runtime_error("Tree undo on a non-tree: " + path);
        SetChild(container->AsTree(), name, CopyOfData(change), target);
    } else if (!container || (type == ChangeType::Move && !container->IsArray())) {
        throw std::runtime_error("Array undo on a non-container: " + path);
    } else if (type == ChangeType::Insert) {
        DeleteChild(*container, to, target);
    } else if (type == ChangeType::Delete) {
        InsertChild(*container, name, CopyOfData(change), to, target);
    } else {
        // The two indices already describe the way back and are not swapped: an entry that went
        // from 1 to 4 is recorded as from 4 to 1.
        MoveChild(container->AsArray(), change.GetChildIntValue(ChangeRecord::kFrom), to, target);
    }
}

}  // namespace

UndoStack::UndoStack(AVTree& tree) : tree_(&records::As<StackRecord>(tree)) {}

AVTreeArray& UndoStack::Actions() const {
    // The public methods test for a tree before they come here, so a stack without one reads as
    // empty and does not throw.
    if (!tree_) throw BadAccessorExcept("AVUndoAccessor");
    return tree_->SlotSubtree(StackRecord::kActions).AsArray();
}

AVTreeArray& UndoStack::Changes() const {
    if (!tree_) throw BadAccessorExcept("AVUndoAccessor");
    return tree_->SlotSubtree(StackRecord::kChanges).AsArray();
}

std::uint32_t UndoStack::GetActionCount() const { return tree_ ? Actions().Size() : 0; }

std::uint32_t UndoStack::GetTopActionType() const {
    return tree_ ? NumberInLast<ActionRecord>(Actions(), ActionRecord::kType) : 0;
}

std::uint32_t UndoStack::GetTopActionID() const {
    return tree_ ? NumberInLast<ActionRecord>(Actions(), ActionRecord::kID) : 0;
}

std::uint32_t UndoStack::GetTopChangeNumber() const {
    return tree_ ? NumberInLast<ChangeRecord>(Changes(), ChangeRecord::kNumber) : 0;
}

std::uint32_t UndoStack::GetNextChangeNumber() const {
    // Taken from the counter and not from the top record. After changes 4 and 5 of five are
    // reverted, the top number is 3 but the next is still 6.
    return (tree_ ? tree_->GetChildIntValue(StackRecord::kLastChangeNumber) : 0) + 1;
}

std::uint32_t UndoStack::BeginAction(std::uint32_t type) const {
    if (!tree_) return 0;
    const std::uint32_t id = IssueNumber(*tree_, StackRecord::kLastActionID);
    AVTree& action = records::As<ActionRecord>(Actions().AddTree());
    action.SetSlot(ActionRecord::kID, id);
    // The number that the first change of this action will get. The end keeps its default of 0,
    // which is below any start and so marks the action as open.
    action.SetSlot(ActionRecord::kStart, GetNextChangeNumber());
    action.SetSlot(ActionRecord::kType, type);
    return id;
}

void UndoStack::EndAction(std::uint32_t id) const {
    if (!tree_) return;
    AVTreeArray& actions = Actions();
    const auto id_at = [&](std::size_t i) {
        return RecordAt<ActionRecord>(actions, i).GetChildIntValue(ActionRecord::kID);
    };
    // Searches from the newest action down and ends with the index plus one. With identifiers 4, 5
    // and 6, ending 5 gives 2: action 6 is cut off below, while its changes stay and fall within
    // the range of 5.
    std::size_t kept = actions.Size();
    while (kept > 0 && id_at(kept - 1) != id) --kept;
    if (kept == 0) throw QK_X("AVUndo::End of an unknown Action - probably out of order undo.");

    AVTree& action = RecordAt<ActionRecord>(actions, kept - 1);
    action.SetSlot(ActionRecord::kEnd, GetTopChangeNumber());
    // With a start of 8 and a top change of 7 nothing was recorded, and the action goes too. With
    // a top change of 9 it stays and covers 8 to 9.
    const bool changed_anything = GetTopChangeNumber() >= action.GetChildIntValue(ActionRecord::kStart);
    Truncate(actions, changed_anything ? kept : kept - 1);
}

void UndoStack::Record(const AVTreeMultiNode& container, Change change) const {
    if (!tree_) return;
    AVTree& record = records::As<ChangeRecord>(Changes().AddTree());
    record.SetSlot(ChangeRecord::kNumber, IssueNumber(*tree_, StackRecord::kLastChangeNumber));
    record.SetSlot(ChangeRecord::kType, change.type);
    // Must be set before the name, which the next statement moves out of `change`.
    record.SetSlot(ChangeRecord::kPath, container.Path() + "/" + change.name);
    record.SetSlot(ChangeRecord::kName, std::move(change.name));
    record.SetSlot(ChangeRecord::kFrom, static_cast<std::uint32_t>(change.from));
    record.SetSlot(ChangeRecord::kTo, static_cast<std::uint32_t>(change.to));
    AppendStepsTo(container, record.SlotSubtree(ChangeRecord::kSteps));
    if (change.data) record.SlotSubtree(ChangeRecord::kData).Add(std::move(change.data));
}

void UndoStack::Clear() const {
    // The counters stay as they are, so numbering goes on after a clear.
    if (!tree_) return;
    Changes().Clear();
    Actions().Clear();
}

void UndoStack::RevertChanges(std::uint32_t first_number, AVTree& root, const UndoStack& target) const {
    // Newest first, because the indices in a record fit the tree as it stood right after that
    // change.
    while (tree_ && !Changes().Empty() && GetTopChangeNumber() >= first_number) {
        const std::size_t last = Changes().Size() - 1;
        Revert(RecordAt<ChangeRecord>(Changes(), last), root, target);
        // Erased only once the revert has succeeded: if it throws, this record and the older ones
        // remain.
        Changes().Erase(last);
    }
}

void UndoStack::RevertTopAction(AVTree& root, const UndoStack& target) const {
    if (GetActionCount() == 0) return;
    const std::size_t last = Actions().Size() - 1;
    const std::uint32_t start = NumberInLast<ActionRecord>(Actions(), ActionRecord::kStart);
    const std::uint32_t end = NumberInLast<ActionRecord>(Actions(), ActionRecord::kEnd);
    // Changes made after the action ended are taken back first. For an action of 3 to 5 and a top
    // change of 7, this reverts 7 and 6, and what they leave on the target precedes its new
    // action. An open action skips this, as its own changes reach to the top.
    if (const bool closed = end >= start; closed) RevertChanges(end + 1, root, target);

    const std::uint32_t id = target.BeginAction(GetTopActionType());
    RevertChanges(start, root, target);
    // Closes the target's action, or drops it if the reverts recorded nothing there. Without a
    // tree, the target ignores both calls.
    target.EndAction(id);
    Actions().Erase(last);
}

}  // namespace AVUndo
