#pragma once

#include <memory>
#include <optional>
#include <span>

#include "core/tree/av_tree_base.h"

/// The name, type and default of one slot. It must outlive every tree that uses it.
struct SlotDescriptor : NodeInfo {
    /// A scalar slot has the type of its default; `Value(Type::Tree)` and `Value(Type::Array)` make the
    /// others.
    SlotDescriptor(StringRef slot_name, AVTreeNode::Value initial,
                   AVTreeNode::Format slot_format = AVTreeNode::Format::Plain)
        : NodeInfo{std::move(slot_name), initial.GetType(), slot_format}, default_value(std::move(initial)) {}

    AVTreeNode::Value default_value;
};

/// The slots of a kind of node, sorted by name as `StringUtils::CompareNoCase` orders them.
using StaticSchema = std::span<const SlotDescriptor* const>;

/// Children as bare values, eight bytes each, whose names and types a schema gives.
class StaticContainer {
public:
    StaticContainer() = default;
    /// Every slot at its default.
    explicit StaticContainer(StaticSchema schema);
    /// Copied subtrees have no parent yet.
    StaticContainer(const StaticContainer& other);
    StaticContainer(StaticContainer&& other) noexcept
        : schema_(std::exchange(other.schema_, {})), slots_(std::move(other.slots_)) {}
    StaticContainer& operator=(StaticContainer other) noexcept {
        std::swap(schema_, other.schema_);
        std::swap(slots_, other.slots_);
        return *this;
    }
    ~StaticContainer();

    StaticSchema Schema() const { return schema_; }
    bool HasSlots() const { return slots_ != nullptr; }
    AVTreeNode::Data& operator[](std::size_t index) const { return slots_[index]; }
    std::optional<std::size_t> IndexOf(std::string_view name) const;

    /// Frees the slot's value and takes over `data`, which must be of the slot's type.
    void Store(std::size_t index, AVTreeNode::Data data);
    void Reset(std::size_t index);

private:
    template <typename Source>
    void Fill(StaticSchema schema, Source value_at);

    StaticSchema schema_;
    std::unique_ptr<AVTreeNode::Data[]> slots_;
};
