#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/tree/av_tree_base.h"

/// Children as nodes of their own, in the order that the owner chooses. Names are matched without regard to
/// the case of A to Z.
class DynamicContainer {
public:
    DynamicContainer() = default;
    /// Copied children have no parent yet.
    DynamicContainer(const DynamicContainer& other);
    DynamicContainer(DynamicContainer&&) noexcept = default;
    DynamicContainer& operator=(DynamicContainer&&) noexcept = default;

    std::size_t Size() const { return children_.size(); }
    AVTreeBase& operator[](std::size_t index) const { return *children_[index]; }

    /// Takes constant time, apart from one pass over the children after their order has changed.
    std::optional<std::size_t> IndexOf(const AVTreeBase& child) const;
    /// Among children that are sorted by name, the first one whose name is not less than `name`.
    std::size_t LowerBound(std::string_view name) const;
    /// The child of that name among children in any order, or null. `std::logic_error` if there are several.
    AVTreeBase* FindUnique(std::string_view name) const;

    AVTreeBase& Insert(std::size_t index, AVTreeBasePtr child);
    AVTreeBasePtr Take(std::size_t index);
    /// `to` is the index that the child has afterwards.
    void Move(std::size_t from, std::size_t to);
    void Rename(AVTreeBase& child, StringRef name);

private:
    std::vector<AVTreeBasePtr> children_;
    mutable std::unique_ptr<std::vector<AVTreeBase*>> by_name_;  // Built by the first `FindUnique`.
};
