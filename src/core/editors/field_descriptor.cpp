/*
 * Reads and writes one field of a tree node, whether the field sits in a slot of a static node or
 * in a child found by its key. Lookups pass through `Find`, which makes that choice, and
 * `FindNode` narrows the result to a tree or an array. Changes go to the `AVUndo` functions,
 * mostly with the stack of the caller's accessor, so that they can be undone. The array writers
 * first settle which array they work on, then edit its elements one at a time.
 */
#include "core/editors/field_descriptor.h"

#include "core/undo/empty_tree.h"
#include "core/undo/operations.h"

using AVTreeNode::Type;
using AVTreeNode::Value;
using AVUndo::AVUndoAccessor;

namespace {

// `value_type` decides which member of the declaration counts; the others are ignored. An Int
// keeps the low 32 bits of `integer`, so a default of -1 stored there as 64 set bits becomes
// 0xFFFFFFFF.
Value ScalarDefaultOf(const FieldDeclaration& field) {
    switch (field.value_type) {
        case Type::Bool: return field.integer != 0;
        case Type::Int: return static_cast<std::uint32_t>(field.integer);
        case Type::Int64: return field.integer;
        case Type::Double: return field.real;
        case Type::String: return field.text;
        default: return {};
    }
}

// For a scalar array this is an empty array, while `ScalarDefaultOf` still gives the default of
// its elements. The two agree only for `FieldShape::Scalar`.
Value SlotDefaultOf(const FieldDeclaration& field) {
    if (field.shape == FieldShape::Scalar) return ScalarDefaultOf(field);
    const bool is_tree = field.shape == FieldShape::Tree || field.shape == FieldShape::Set;
    return Value(is_tree ? Type::Tree : Type::Array);
}

AVTreeBasePtr MakeLeaf(Value value) { return std::make_unique<AVTreeLeaf>(StringRef(), std::move(value)); }

// The types are compared first because `EqualData` reads both sides as one type. An Int 1 and an
// Int64 1 therefore count as different.
bool Holds(const ConstAVTreeRef& child, const Value& value) {
    return child.GetType() == value.GetType() && EqualData(child.GetData(), value.GetData(), value.GetType());
}

// Unlike `GetArray`, this records the making of a slot's array too, so that undo leaves no empty one behind.
AVTreeMultiNode& ArrayToWrite(const FieldDescriptor& field, AVTree& node, const AVUndo::UndoStack& stack) {
    if (AVTreeMultiNode* const array = field.FindChild(node)) return *array;
    return AVUndo::SetChild(node, field.Name(), AVUndo::EmptyArray::Get()->Clone(), stack).AsMultiNode();
}

}  // namespace

// The declaration is copied, but its `key` and `text` are views and its traits and factory are
// pointers, so what they refer to must outlive the descriptor.
FieldDescriptor::FieldDescriptor(const FieldDeclaration& declaration, int index)
    : SlotDescriptor(declaration.key, SlotDefaultOf(declaration)),
      declaration_(declaration),
      scalar_default_(ScalarDefaultOf(declaration)),
      index_(index) {}

// With limits of 1 to 8, 8 passes and 8.5 does not. NaN fails both comparisons, so it passes only
// where there are no limits.
bool FieldDescriptor::Allows(double value) const {
    const std::optional<FieldLimits>& limits = declaration_.limits;
    return !limits || (limits->low <= value && value <= limits->high);
}

ConstAVTreeRef FieldDescriptor::Find(const AVTreeMultiNode& node) const {
    // `HasSlotIn` guards the index: `kNoIndex` turns into a huge unsigned number there, fails the
    // size test and leads to the lookup by key.
    return HasSlotIn(node) ? node.At(index_) : node.Lookup(Name());
}

void FieldDescriptor::Write(AVTree& node, Value value, const AVUndoAccessor& undo) const {
    if (HasSlotIn(node)) {
        if (!undo.IsOn()) return AVUndo::WriteSlotInPlace(node, index_, std::move(value));
        AVUndo::SetArrayChild(node, index_, MakeLeaf(std::move(value)), undo.GetUndoStack());
    } else if (value == default_value && !node.IsStatic()) {
        // Absence stands for the default, so the child is dropped. When there is none, nothing is
        // done and undo gains no step.
        if (IsStorableIn(node)) AVUndo::SetChild(node, Name(), nullptr, undo.GetUndoStack());
    } else if (!Holds(Find(node), value)) {
        // Reached only when the stored type or content differs, so writing the same value twice
        // records one change.
        AVUndo::SetChild(node, Name(), MakeLeaf(std::move(value)), undo.GetUndoStack());
    }
}

std::uint32_t FieldDescriptor::GetArraySize(const AVTreeMultiNode& node) const {
    const AVTreeArray* const array = FindArray(node);
    return array ? array->Size() : 0;
}

void FieldDescriptor::SetArraySize(AVTree& node, std::uint32_t size, const AVUndoAccessor& undo) const {
    // Leaving here keeps a request for size 0 from making an array where none exists.
    if (size == GetArraySize(node)) return;
    const AVUndo::UndoStack stack = undo.GetUndoStack();
    // Growing from 2 to 5 appends at 2, 3 and 4; shrinking from 5 to 2 deletes 4, 3 and 2. Working
    // at the end leaves the other elements at their indices.
    AVTreeMultiNode& array = ArrayToWrite(*this, node, stack);
    while (array.Size() < size)
        AVUndo::InsertChild(array, {}, MakeLeaf(scalar_default_), array.Size(), stack);
    while (array.Size() > size) AVUndo::DeleteChild(array, array.Size() - 1, stack);
}

void FieldDescriptor::WriteElement(AVTree& node, std::uint32_t index, Value value,
                                   const AVUndoAccessor& undo) const {
    const AVUndo::UndoStack stack = undo.GetUndoStack();
    AVTreeMultiNode& array = ArrayToWrite(*this, node, stack);
    if (index < array.Size()) {
        // The element is deleted and a new leaf inserted at the same index, which puts the later
        // ones back in their places.
        AVUndo::DeleteChild(array, index, stack);
    } else {
        // Writing index 4 of an array of 2 first fills 2 and 3 with the default, then inserts at
        // 4. `array` already exists by now, so `SetArraySize` resizes that same one.
        SetArraySize(node, index, undo);
    }
    AVUndo::InsertChild(array, {}, MakeLeaf(std::move(value)), index, stack);
}

AVTree* FieldDescriptor::GetTree(AVTree& node, const AVUndoAccessor& undo) const {
    if (HasSlotIn(node)) return &AVUndo::ChildTreeAt(node, index_);
    return &AVUndo::GetOrCreateChildTree(node, Name(), undo.GetUndoStack());
}

AVTreeArray* FieldDescriptor::GetArray(AVTree& node, const AVUndoAccessor& undo) const {
    if (HasSlotIn(node)) return &AVUndo::ChildArrayAt(node, index_);
    return &AVUndo::GetOrCreateChildArray(node, Name(), undo.GetUndoStack());
}

// The result is the stored clone, so later edits through it do not reach `source`.
AVTree* FieldDescriptor::SetTree(AVTree& node, const AVTree& source, const AVUndoAccessor& undo) const {
    return &AVUndo::SetChild(node, Name(), source.Clone(), undo.GetUndoStack()).AsTree();
}

const AVTreeBase* FieldDescriptor::FindNode(const AVTreeMultiNode& node, Type wanted) const {
    const ConstAVTreeRef child = Find(node);
    // `ExistingNode` avoids making a slot's subtree, which a mere lookup must not do. The answer
    // is also null when the child has another type.
    return child.GetType() == wanted ? child.ExistingNode() : nullptr;
}

const AVTree* FieldDescriptor::FindTree(const AVTreeMultiNode& node) const {
    return static_cast<const AVTree*>(FindNode(node, Type::Tree));
}

const AVTreeArray* FieldDescriptor::FindArray(const AVTreeMultiNode& node) const {
    return static_cast<const AVTreeArray*>(FindNode(node, Type::Array));
}

// A scalar field gives null. The `const_cast` only takes back the const that `FindNode` added,
// since `node` came in as non-const.
AVTreeMultiNode* FieldDescriptor::FindChild(AVTreeMultiNode& node) const {
    const AVTreeBase* const child = IsContainer(type) ? FindNode(node, type) : nullptr;
    return child ? &const_cast<AVTreeBase*>(child)->AsMultiNode() : nullptr;
}
