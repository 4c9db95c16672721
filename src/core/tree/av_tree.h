#pragma once

#include <memory>
#include <optional>

#include "core/tree/av_tree_base.h"
#include "core/tree/av_tree_ref.h"
#include "core/tree/dynamic_container.h"
#include "core/tree/static_container.h"
#include "core/tree/tree_errors.h"

/// Data that another layer attaches to a tree or an array. It goes with its node, after the node's children.
class AVTreeCacheBase {
public:
    virtual ~AVTreeCacheBase() = default;

    /// The cache for a node that is assigned from this one's; may be null.
    virtual std::unique_ptr<AVTreeCacheBase> Clone() const { return std::make_unique<AVTreeCacheBase>(); }
};

/// Walks the children of a container in order. Slots at their default are among them.
template <typename Container, typename Ref>
class BasicAVTreeIterator {
public:
    using value_type = Ref;
    using difference_type = std::ptrdiff_t;

    BasicAVTreeIterator() = default;
    BasicAVTreeIterator(Container& container, std::size_t index) : container_(&container), index_(index) {}

    std::size_t Index() const { return index_; }
    Ref operator*() const { return container_->At(index_); }
    BasicAVTreeIterator& operator++() {
        ++index_;
        return *this;
    }
    BasicAVTreeIterator operator++(int) { return {*container_, index_++}; }
    bool operator==(const BasicAVTreeIterator& other) const { return index_ == other.index_; }

private:
    Container* container_ = nullptr;
    std::size_t index_ = 0;
};

using AVTreeIterator = BasicAVTreeIterator<AVTreeMultiNode, AVTreeRef>;
using ConstAVTreeIterator = BasicAVTreeIterator<const AVTreeMultiNode, ConstAVTreeRef>;

/// A node with children: an `AVTree` or an `AVTreeArray`.
///
/// In dynamic storage each child is a node. A tree can instead be given static storage, one slot for each
/// field of a fixed schema, which is far smaller and is read by index. Names are matched without regard to
/// the case of A to Z. An operation that fails leaves the container as it was.
class AVTreeMultiNode : public AVTreeBase {
public:
    /// A new, empty tree or array.
    static std::unique_ptr<AVTreeMultiNode> Make(StringRef name, AVTreeNode::Type type);
    ~AVTreeMultiNode() override;

    /// `Assign`, and the source's name too.
    AVTreeMultiNode& operator=(const AVTreeMultiNode& source);
    /// Also takes the source's storage, and a clone of its cache in place of the own one.
    void Assign(const AVTreeBase& source) override;
    void MarkClean() override;

    // Reaching children.

    std::size_t Size() const { return IsStatic() ? Schema().size() : children_.Size(); }
    bool Empty() const { return Size() == 0; }
    ConstAVTreeRef At(std::size_t index) const;
    AVTreeRef At(std::size_t index) { return AVTreeRef(std::as_const(*this).At(index)); }
    ConstAVTreeIterator begin() const { return {*this, 0}; }
    ConstAVTreeIterator end() const { return {*this, Size()}; }
    AVTreeIterator begin() { return {*this, 0}; }
    AVTreeIterator end() { return {*this, Size()}; }

    /// The child or slot of a name, which may hold any characters. A name that several elements of an array
    /// bear is a `std::logic_error`.
    std::optional<std::size_t> IndexOf(std::string_view name) const;
    ConstAVTreeRef Lookup(std::string_view name) const;
    AVTreeRef Lookup(std::string_view name) { return AVTreeRef(std::as_const(*this).Lookup(name)); }

    /// Follows a path of identifiers and indexes, such as "a/0/b[3]" or "a.0.b.3". `[]` steps into an array
    /// only, `{}` into a tree only. The reference is empty when the path leads nowhere.
    ConstAVTreeRef Find(std::string_view path) const;
    AVTreeRef Find(std::string_view path) { return AVTreeRef(std::as_const(*this).Find(path)); }
    /// Whether the path leads to a node, or to a slot that is not at its default.
    bool Has(std::string_view path) const { return !Find(path).IsDefault(); }

    /// The position of a child; `Size()` for the empty reference.
    std::size_t NodeToIndex(const ConstAVTreeRef& child) const;
    std::uint32_t GetChildIntValue(std::size_t index) const { return At(index).GetInt(); }

    // Changing children. Only dynamic storage takes new ones.

    /// An array appends. A tree sorts the child in, and refuses a name that it already has.
    AVTreeRef Add(AVTreeBasePtr child);
    AVTreeRef AddCopy(const ConstAVTreeRef& source) { return Add(source.Clone()); }
    AVTreeRef AddLeaf(StringRef name, AVTreeNode::Value value,
                      AVTreeNode::Format format = AVTreeNode::Format::Plain);
    AVTree& AddTree(StringRef name = {});
    AVTreeArray& AddArray(StringRef name = {});
    AVTree& GetOrAddTree(const StringRef& name);
    AVTreeArray& GetOrAddArray(const StringRef& name);
    /// Assigns the slot of that name or, in dynamic storage, adds a copy under the name.
    AVTreeRef SetChild(const StringRef& name, const ConstAVTreeRef& source);
    /// Puts a node in place of a child. In a tree it takes that child's name; in a slot it must have its
    /// type.
    AVTreeRef Replace(std::size_t index, AVTreeBasePtr node);

    /// Removes a child, or resets a slot, and hands over what was there: null if a slot had no subtree.
    AVTreeBasePtr Take(std::size_t index);
    /// Removes a child, or resets a slot. Past the end there is nothing to do.
    void Erase(std::size_t index);
    /// Erases a tree's child by name, or what a path finds from an array; else `NamedItemNotFound`.
    void Delete(std::string_view name);
    void Clear();

    // Static storage.

    bool IsStatic() const { return slots_.HasSlots(); }
    /// Empty in dynamic storage.
    StaticSchema Schema() const { return slots_.Schema(); }
    /// Changes to static storage over `schema`, or to dynamic storage if it is empty. Values pass between
    /// dynamic and static storage, but not from one schema to another. This is no modification of the tree.
    void ApplyStaticSchema(StaticSchema schema,
                           AVTreeNode::E_STORAGE_FLAGS flags = AVTreeNode::kStrictStorage);

    // The quick way to a slot. The tree must be static and `index` within its schema.

    template <typename T>
    decltype(auto) GetSlot(std::size_t index) const {
        return AVTreeNode::Get<T>(slots_[index], Schema()[index]->type);
    }
    /// A value of another type than the slot's is a bad cast.
    void SetSlot(std::size_t index, AVTreeNode::Value value);
    /// The subtree of a tree or array slot, made on first use.
    AVTreeMultiNode& SlotSubtree(std::size_t index);

    AVTreeCacheBase* GetCache() const { return cache_.get(); }
    void SetCache(std::unique_ptr<AVTreeCacheBase> cache) { cache_ = std::move(cache); }

protected:
    AVTreeMultiNode(StringRef name, AVTreeNode::Type type) : AVTreeBase({std::move(name), type}) {}
    /// A deep copy, without the cache.
    AVTreeMultiNode(const AVTreeMultiNode& other);

private:
    friend class AVTreeBase;
    friend class AVTreeArray;

    AVTreeRef InsertChild(std::size_t index, AVTreeBasePtr child);
    std::size_t PlaceForName(const std::string& name) const;
    void RenameChild(AVTreeBase& child, StringRef name);
    void StoreInSlot(StaticContainer& slots, std::size_t index, AVTreeBasePtr node);
    AVTreeBasePtr TakeFromSlot(std::size_t index);
    void ConvertToStatic(StaticSchema schema, AVTreeNode::E_STORAGE_FLAGS flags);
    void ConvertToDynamic(AVTreeNode::E_STORAGE_FLAGS flags);
    void SetContainers(DynamicContainer children, StaticContainer slots);

    // At most one of the two holds anything.
    DynamicContainer children_;
    StaticContainer slots_;
    std::unique_ptr<AVTreeCacheBase> cache_;
};

/// Children with unique names, in the order of their names.
class AVTree final : public AVTreeMultiNode {
public:
    AVTree() : AVTree(StringRef()) {}
    explicit AVTree(StringRef name) : AVTreeMultiNode(std::move(name), AVTreeNode::Type::Tree) {}

    AVTreeBasePtr Clone() const override { return std::make_unique<AVTree>(*this); }
};

/// Elements in the order they are given. They may have names, and a name may repeat.
class AVTreeArray final : public AVTreeMultiNode {
public:
    AVTreeArray() : AVTreeArray(StringRef()) {}
    explicit AVTreeArray(StringRef name) : AVTreeMultiNode(std::move(name), AVTreeNode::Type::Array) {}

    AVTreeBasePtr Clone() const override { return std::make_unique<AVTreeArray>(*this); }

    /// Inserts before the element at `index`, or at the end for `Size()`.
    AVTreeRef Insert(std::size_t index, AVTreeBasePtr element);
    AVTreeRef InsertCopy(std::size_t index, StringRef name, const ConstAVTreeRef& source);
    AVTree& InsertTree(std::size_t index, StringRef name = {});

    /// Moves an element before the one now at `to`, or to the end for `Size()`. Answers its new index.
    std::size_t Move(std::size_t from, std::size_t to);
};
