#include "core/undo/operations.h"

#include <algorithm>

#include "core/undo/empty_tree.h"
#include "core/undo/notification.h"
#include "core/undo/tree_cache.h"

namespace AVUndo {
namespace {

AVTreeBasePtr Named(AVTreeBasePtr node, const std::string& name) {
    node->Rename(name);
    return node;
}

// Says farewell to a child that is about to go, and answers the copy that undo needs of it.
AVTreeBasePtr Retire(const AVTreeRef& child, const UndoStack& stack) {
    if (!child || (child.IsMultiNode() && !child.ExistingNode())) return nullptr;
    AVTreeBasePtr copy = stack.IsRecording() ? child.Clone() : nullptr;
    if (child.IsMultiNode()) AnnounceDestruction(child.AsMultiNode());
    return copy;
}

void Commit(AVTreeMultiNode& container, Change change, const UndoStack& stack) {
    MarkForNotification(container);
    stack.Record(container, std::move(change));
}

// Bulk data is written without undo or observers, and is spared the memory of a list that nobody would read.
void NoteModified(AVTreeMultiNode& node, const std::string& field, const UndoStack& stack) {
    AVTreeCache* const cache = AVTreeCache::Find(&node);
    if (cache && (stack.IsRecording() || cache->HasObservers())) cache->Registry()->NoteModified(field);
}

// An array of unnamed elements is one field of its owner. Named trees show in the pass by their names.
void NoteElement(AVTreeMultiNode& container, const std::string& name, bool is_field, const UndoStack& stack) {
    if (name.empty() && container.Parent()) {
        NoteModified(*container.Parent(), container.Name(), stack);
    } else if (is_field) {
        NoteModified(container, name, stack);
    }
}

void CheckFitsSlot(const AVTreeRef& slot, const std::string& name, const AVTreeBase& node) {
    if (!slot) throw std::runtime_error(name);
    if (slot.GetType() != node.GetType()) AVTreeNode::ThrowBadCast();
}

AVTreeRef StoreChild(AVTree& tree, const std::string& name, AVTreeBasePtr node) {
    const std::optional<std::size_t> index = tree.IndexOf(name);
    if (node) return index ? tree.Replace(*index, std::move(node)) : tree.Add(Named(std::move(node), name));
    if (index) tree.Erase(*index);
    return {};
}

AVTreeMultiNode& GetOrCreateChild(AVTree& tree, const std::string& name, const AVTreeBase& empty,
                                  const UndoStack& stack) {
    const AVTreeRef child = tree.Lookup(name);
    return (child.GetType() == empty.GetType() ? child : SetChild(tree, name, empty.Clone(), stack))
        .AsMultiNode();
}

}  // namespace

AVTreeRef SetChild(AVTree& tree, const std::string& name, AVTreeBasePtr node, const UndoStack& stack) {
    const AVTreeRef old = tree.Lookup(name);
    if (node && tree.IsStatic()) CheckFitsSlot(old, name, *node);
    const bool same_sort = tree.IsStatic() || old.IsMultiNode() == (node && !node->IsLeaf());

    Change change{.type = ChangeType::Set, .name = old ? old.Name() : name, .data = Retire(old, stack)};
    const AVTreeRef stored = StoreChild(tree, change.name, std::move(node));
    if (same_sort) NoteModified(tree, change.name, stack);
    Commit(tree, std::move(change), stack);
    return stored;
}

void WriteSlotInPlace(AVTree& tree, std::size_t index, AVTreeNode::Value value) {
    tree.SetSlot(index, std::move(value));
    NoteModified(tree, tree.At(index).Name(), {});
    MarkForNotification(tree);
}

AVTreeRef SetArrayChild(AVTreeMultiNode& container, std::size_t index, AVTreeBasePtr node,
                        const UndoStack& stack) {
    const std::string name = container.At(index).Name();
    if (container.IsTree()) return SetChild(container.AsTree(), name, std::move(node), stack);
    DeleteChild(container, index, stack);
    return InsertChild(container, name, std::move(node), index, stack);
}

AVTreeRef InsertChild(AVTreeMultiNode& container, const std::string& name, AVTreeBasePtr node,
                      std::size_t index, const UndoStack& stack) {
    if (container.IsTree()) return SetChild(container.AsTree(), name, std::move(node), stack);
    if (!node) return {};

    index = std::min(index, container.Size());
    const AVTreeRef stored = container.AsArray().Insert(index, Named(std::move(node), name));
    NoteElement(container, name, !stored.IsMultiNode(), stack);
    Commit(container, {.type = ChangeType::Insert, .name = name, .to = index}, stack);
    return stored;
}

void DeleteChild(AVTreeMultiNode& container, std::size_t index, const UndoStack& stack) {
    index = std::min(index, container.Size() - 1);
    const AVTreeRef child = container.At(index);
    if (child.IsDefault()) return;

    NoteElement(container, child.Name(), !child.IsTree(), stack);
    Change change{
        .type = ChangeType::Delete, .name = child.Name(), .data = Retire(child, stack), .to = index};
    container.Erase(index);
    Commit(container, std::move(change), stack);
}

void MoveChild(AVTreeArray& array, std::size_t from, std::size_t to, const UndoStack& stack) {
    if (to == from || to == from + 1) return;
    from = std::min(from, array.Size() - 1);
    to = std::min(to, array.Size());

    const std::string name = array.At(from).Name();
    const std::size_t now = array.Move(from, to);
    NoteElement(array, name, /*is_field=*/false, stack);
    Commit(array, {.type = ChangeType::Move, .name = name, .from = now, .to = now < from ? from + 1 : from},
           stack);
}

AVTree& GetOrCreateChildTree(AVTree& tree, const std::string& name, const UndoStack& stack) {
    return GetOrCreateChild(tree, name, *EmptyTree::Get(), stack).AsTree();
}

AVTreeArray& GetOrCreateChildArray(AVTree& tree, const std::string& name, const UndoStack& stack) {
    return GetOrCreateChild(tree, name, *EmptyArray::Get(), stack).AsArray();
}

}  // namespace AVUndo
