#pragma once

#include <optional>

#include "core/editors/container_traits.h"
#include "core/tree/av_tree.h"
#include "core/undo/notify_base.h"

enum class FieldShape { Scalar, ScalarArray, Tree, Array, Set };

/// Both bounds are allowed.
struct FieldLimits {
    double low = 0;
    double high = 0;
};

/// One line of a schema, as constant data.
struct FieldDeclaration {
    std::string_view key;
    FieldShape shape = FieldShape::Scalar;

    // A scalar, or the elements of a scalar array: the type, and the default in the member that suits it.
    AVTreeNode::Type value_type = AVTreeNode::Type::None;
    std::uint64_t integer = 0;
    double real = 0;
    std::string_view text;
    std::optional<FieldLimits> limits;

    // A child tree that has a schema, and what makes its editor.
    EditorKindGetter kind = nullptr;
    const EditorFactory* factory = nullptr;

    // An array or a set.
    const EditorContainerTraits* traits = nullptr;
};

/// One field of a kind of node. It finds the field in its slot when the node is in static storage, and by its
/// key otherwise.
class FieldDescriptor : public SlotDescriptor {
public:
    static constexpr int kNoIndex = -1;

    /// A field with no `index` belongs to no schema, and is always found by its key.
    explicit FieldDescriptor(const FieldDeclaration& declaration, int index = kNoIndex);

    const std::string& Name() const { return name.str(); }
    int Index() const { return index_; }
    const FieldDeclaration& Declaration() const { return declaration_; }
    /// The default of a scalar, or of the elements of a scalar array.
    const AVTreeNode::Value& ScalarDefault() const { return scalar_default_; }

    bool IsAmong(const FieldNames& names) const { return names.contains(Name()); }
    bool Allows(double value) const;

    bool HasSlotIn(const AVTreeMultiNode& node) const {
        const StaticSchema schema = node.Schema();
        return static_cast<std::size_t>(index_) < schema.size() && schema[index_] == this;
    }
    /// Whether the node has a slot or a child for the field.
    bool IsStorableIn(const AVTreeMultiNode& node) const { return static_cast<bool>(Find(node)); }

    // Scalars. A stored value of another type is converted; an absent one is the default.

    template <class T>
    decltype(auto) Read(const AVTreeMultiNode& node) const {
        return HasSlotIn(node) ? node.GetSlot<T>(index_) : ValueOf<T>(node.Lookup(Name()));
    }
    /// A dynamic node keeps no child for a field at its default.
    void Write(AVTree& node, AVTreeNode::Value value, const AVUndo::AVUndoAccessor& undo) const;

    // Arrays of scalars. Elements past the end read as the default, and writing one fills the gap with it.

    std::uint32_t GetArraySize(const AVTreeMultiNode& node) const;
    void SetArraySize(AVTree& node, std::uint32_t size, const AVUndo::AVUndoAccessor& undo) const;

    template <class T>
    decltype(auto) ReadElement(const AVTreeMultiNode& node, std::uint32_t index) const {
        const AVTreeArray* const array = FindArray(node);
        return ValueOf<T>(array && index < array->Size() ? array->At(index) : ConstAVTreeRef());
    }
    void WriteElement(AVTree& node, std::uint32_t index, AVTreeNode::Value value,
                      const AVUndo::AVUndoAccessor& undo) const;

    // Children. `Get` creates one that is absent; `Find` answers null.

    AVTree* GetTree(AVTree& node, const AVUndo::AVUndoAccessor& undo) const;
    AVTreeArray* GetArray(AVTree& node, const AVUndo::AVUndoAccessor& undo) const;
    /// Stores a copy of `source`.
    AVTree* SetTree(AVTree& node, const AVTree& source, const AVUndo::AVUndoAccessor& undo) const;

    const AVTree* FindTree(const AVTreeMultiNode& node) const;
    const AVTreeArray* FindArray(const AVTreeMultiNode& node) const;
    /// The tree or the array, whichever the field is.
    AVTreeMultiNode* FindChild(AVTreeMultiNode& node) const;

private:
    ConstAVTreeRef Find(const AVTreeMultiNode& node) const;
    const AVTreeBase* FindNode(const AVTreeMultiNode& node, AVTreeNode::Type wanted) const;

    template <class T>
    decltype(auto) ValueOf(const ConstAVTreeRef& child) const {
        return child ? child.Get<T>()
                     : AVTreeNode::Get<T>(scalar_default_.GetData(), scalar_default_.GetType());
    }

    FieldDeclaration declaration_;
    AVTreeNode::Value scalar_default_;
    int index_;
};
