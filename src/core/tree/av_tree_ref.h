#pragma once

#include "core/tree/av_tree_base.h"

/// Refers to a node, to a slot of a static tree or to nothing, so that code can reach a child without knowing
/// how it is stored. It owns nothing, and is good until the child goes or its parent changes storage.
class ConstAVTreeRef {
public:
    ConstAVTreeRef() = default;
    ConstAVTreeRef(const AVTreeBase& node);

    explicit operator bool() const { return info_ != nullptr; }

    /// The empty reference has no name and the type `None`.
    const NodeInfo& Info() const { return info_ ? *info_ : NoInfo(); }
    const std::string& Name() const { return Info().name.str(); }
    AVTreeNode::Type GetType() const { return Info().type; }
    bool IsTree() const { return GetType() == AVTreeNode::Type::Tree; }
    bool IsArray() const { return GetType() == AVTreeNode::Type::Array; }
    bool IsMultiNode() const { return IsContainer(GetType()); }
    bool IsSlot() const { return info_ && !node_; }
    const AVTreeMultiNode* Parent() const { return parent_; }

    /// Whether this is a slot that still holds its default, or nothing. Files leave such slots out.
    bool IsDefault() const;

    /// The node, or a slot's subtree, which is made on first use. Null for a scalar slot.
    const AVTreeBase* GetNode() const { return MakeNode(); }
    /// As `GetNode`, but null for a subtree that has not been made.
    const AVTreeBase* ExistingNode() const { return FindNode(); }
    const AVTreeMultiNode& AsMultiNode() const { return RequireNode().AsMultiNode(); }
    const AVTree& AsTree() const { return RequireNode().AsTree(); }
    const AVTreeArray& AsArray() const { return RequireNode().AsArray(); }

    /// The value as `AVTreeNode::Get` converts it. A tree or an array has none: `std::bad_cast`.
    template <typename T>
    decltype(auto) Get() const {
        return AVTreeNode::Get<T>(GetData(), GetType());
    }
    bool GetBool() const { return Get<bool>(); }
    std::uint32_t GetInt() const { return Get<std::uint32_t>(); }
    std::uint64_t GetInt64() const { return Get<std::uint64_t>(); }
    double GetDouble() const { return Get<double>(); }
    const std::string& GetString() const { return Get<std::string>(); }
    AVTreeNode::Value GetValue() const { return {GetData(), GetType()}; }
    const AVTreeNode::Data& GetData() const;

    /// A deep copy as a node of its own, under the same name.
    AVTreeBasePtr Clone() const;
    bool DeepEquals(const ConstAVTreeRef& other) const;

    static constexpr int kNoIndex = -1;
    /// The text form of one entry: a comment with the index, the name if there is one, and the value.
    void WriteNamed(std::ostream& out, int indent, int index = kNoIndex) const;

private:
    friend class AVTreeMultiNode;
    friend class AVTreeRef;

    static const NodeInfo& NoInfo();
    AVTreeBase* FindNode() const;
    AVTreeBase* MakeNode() const;
    AVTreeBase& RequireNode() const;

    // Writable, for `AVTreeRef` and for making subtrees on first use.
    AVTreeBase* node_ = nullptr;
    AVTreeNode::Data* slot_ = nullptr;
    const NodeInfo* info_ = nullptr;
    AVTreeMultiNode* parent_ = nullptr;
};

/// A reference through which the child can be changed. Every change marks the tree modified.
class AVTreeRef : public ConstAVTreeRef {
public:
    AVTreeRef() = default;
    AVTreeRef(AVTreeBase& node) : ConstAVTreeRef(node) {}

    AVTreeMultiNode* Parent() const { return parent_; }
    AVTreeBase* GetNode() const { return MakeNode(); }
    AVTreeBase* ExistingNode() const { return FindNode(); }
    AVTreeMultiNode& AsMultiNode() const { return RequireNode().AsMultiNode(); }
    AVTree& AsTree() const { return RequireNode().AsTree(); }
    AVTreeArray& AsArray() const { return RequireNode().AsArray(); }

    /// A leaf takes the type of the value; a slot of another type, a tree or an array is a bad cast.
    void Set(AVTreeNode::Value value) const;
    /// Copies a scalar as `Set` does, a tree into a tree, or an array into an array.
    void Assign(const ConstAVTreeRef& source) const;

    // A slot's name and format are those of its descriptor, and cannot be changed.
    void Rename(StringRef name) const;
    void SetFormatFlags(AVTreeNode::Format format) const;

    void MarkDirty() const;

private:
    friend class AVTreeBase;
    friend class AVTreeMultiNode;

    explicit AVTreeRef(const ConstAVTreeRef& child) : ConstAVTreeRef(child) {}
};
