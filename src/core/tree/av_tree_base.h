#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "core/tree/node_value.h"
#include "core/tree/string_ref.h"

class AVTree;
class AVTreeArray;
class AVTreeBase;
class AVTreeLeaf;
class AVTreeRef;
class ConstAVTreeRef;

/// Owns a node that has no parent. A node with a parent belongs to it.
using AVTreeBasePtr = std::unique_ptr<AVTreeBase>;

/// What a node and a slot of a static tree have in common.
struct NodeInfo {
    StringRef name;  ///< Empty for most roots and many array elements.
    AVTreeNode::Type type = AVTreeNode::Type::None;
    AVTreeNode::Format format = AVTreeNode::Format::Plain;
};

/// A named, typed node: a leaf, a tree or an array. Projects, session files and the undo history are all made
/// of these. A tree takes no locks; one thread at a time uses it.
class AVTreeBase {
public:
    virtual ~AVTreeBase() = default;

    static void* operator new(std::size_t size);
    static void operator delete(void* node);

    /// A deep copy, without a parent and marked modified.
    virtual AVTreeBasePtr Clone() const = 0;
    /// Takes the format and contents of a node of the same class, and keeps its own name.
    virtual void Assign(const AVTreeBase& source) = 0;

    const NodeInfo& Info() const { return info_; }
    const std::string& Name() const { return info_.name.str(); }
    AVTreeNode::Type GetType() const { return info_.type; }
    bool IsTree() const { return info_.type == AVTreeNode::Type::Tree; }
    bool IsArray() const { return info_.type == AVTreeNode::Type::Array; }
    bool IsLeaf() const { return !IsTree() && !IsArray(); }
    AVTreeMultiNode* Parent() const { return parent_; }

    /// The names from the root down, with an index for a node that has none: "root/list/0". For messages.
    std::string Path() const;

    /// Keeps the parent in order. A child keeps its name when the new one differs from it only in case.
    void Rename(StringRef name);
    void SetFormatFlags(AVTreeNode::Format format);

    /// Every change marks its node and all above it, so a clean node has nothing modified below it.
    bool IsModified() const { return modified_; }
    void MarkDirty();
    virtual void MarkClean() { modified_ = false; }

    // Downcasts; `std::bad_cast` for a node of another class.
    const AVTreeLeaf& AsLeaf() const;
    const AVTreeMultiNode& AsMultiNode() const;
    const AVTree& AsTree() const;
    const AVTreeArray& AsArray() const;
    AVTreeLeaf& AsLeaf();
    AVTreeMultiNode& AsMultiNode();
    AVTree& AsTree();
    AVTreeArray& AsArray();

    /// The child at an index, or `std::out_of_range`. Indexing a leaf is a bad cast.
    ConstAVTreeRef operator[](std::size_t index) const;
    AVTreeRef operator[](std::size_t index);
    /// What `AVTreeMultiNode::Find` finds, or `NamedItemNotFound`.
    ConstAVTreeRef operator[](std::string_view path) const;
    AVTreeRef operator[](std::string_view path);

    /// The value alone in the text form, with inner lines indented from level `indent`.
    void Write(std::ostream& out, int indent) const;

protected:
    explicit AVTreeBase(NodeInfo info) : info_(std::move(info)) {}
    AVTreeBase(const AVTreeBase& other) : info_(other.info_) {}
    AVTreeBase& operator=(const AVTreeBase&) = delete;

private:
    friend class AVTreeLeaf;
    friend class AVTreeMultiNode;
    friend class DynamicContainer;

    [[no_unique_address]] NodeInfo info_;  // The next two members fit into its padding.
    bool modified_ = true;
    mutable std::uint32_t index_hint_ = 0;  // Where the parent last saw this node.
    AVTreeMultiNode* parent_ = nullptr;
};

/// Deep equality of types, values and the exact names of children. The nodes' own names do not count.
bool operator==(const AVTreeBase& a, const AVTreeBase& b);

/// The node in the text form, after its name if it has one.
std::ostream& operator<<(std::ostream& out, const AVTreeBase& node);

/// A node that holds one number or text.
class AVTreeLeaf final : public AVTreeBase {
public:
    explicit AVTreeLeaf(StringRef name, AVTreeNode::Value value = {},
                        AVTreeNode::Format format = AVTreeNode::Format::Plain);
    /// A copy of a leaf or of a scalar slot.
    explicit AVTreeLeaf(const ConstAVTreeRef& source);
    AVTreeLeaf(const AVTreeLeaf& other);
    ~AVTreeLeaf() override;

    AVTreeBasePtr Clone() const override;
    void Assign(const AVTreeBase& source) override;

    template <typename T>
    decltype(auto) Get() const {
        return AVTreeNode::Get<T>(data_, GetType());
    }
    const AVTreeNode::Data& GetData() const { return data_; }

    /// The leaf takes the type of the value.
    void Set(AVTreeNode::Value value);

private:
    AVTreeNode::Data data_;
};
