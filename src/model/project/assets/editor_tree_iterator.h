#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

/// A position in a tree of editors, which visits an element, then all that is below it, then its next
/// sibling. `Array::ChildrenOf(element)` gives the array below an element.
template <class Array>
class EditorTreeIterator {
public:
    using value_type = typename Array::Element;
    using difference_type = std::ptrdiff_t;

    EditorTreeIterator() = default;
    EditorTreeIterator(const Array& array, std::uint32_t index) : path_{{array, index}} {}

    bool AtEnd() const { return path_.empty() || path_.back().AtEnd(); }
    value_type operator*() const { return path_.back().array.Get(path_.back().index); }

    /// Does nothing at the end.
    EditorTreeIterator& operator++() {
        if (AtEnd()) return *this;

        path_.push_back({Array::ChildrenOf(**this), 0});
        while (path_.size() > 1 && path_.back().AtEnd()) {
            path_.pop_back();
            ++path_.back().index;
        }
        return *this;
    }

    EditorTreeIterator operator++(int) {
        EditorTreeIterator before = *this;
        ++*this;
        return before;
    }

    /// Stops at the end. A count below 1 goes nowhere.
    EditorTreeIterator operator+(std::int32_t count) const {
        EditorTreeIterator moved = *this;
        for (; count > 0 && !moved.AtEnd(); --count) ++moved;
        return moved;
    }

    /// In the order of the walk. Both iterators must be of the same tree.
    auto operator<=>(const EditorTreeIterator&) const = default;

private:
    struct Step {
        Array array;
        std::uint32_t index = 0;

        bool AtEnd() const { return index >= array.Size(); }
        bool operator==(const Step& other) const { return index == other.index; }
        std::strong_ordering operator<=>(const Step& other) const { return index <=> other.index; }
    };

    std::vector<Step> path_;
};

/// A walk of the tree below an array that stops only at the elements which `Predicate` accepts. It is its own
/// range.
template <class Array, class Predicate>
class FilteredTreeIterator {
public:
    explicit FilteredTreeIterator(const Array& array) : position_(array, 0) { SkipOthers(); }

    typename Array::Element operator*() const { return *position_; }
    FilteredTreeIterator& operator++() {
        ++position_;
        SkipOthers();
        return *this;
    }
    bool operator==(std::default_sentinel_t) const { return position_.AtEnd(); }

    FilteredTreeIterator begin() const { return *this; }
    std::default_sentinel_t end() const { return {}; }

private:
    bool Matches() const { return position_.AtEnd() || Predicate()(*position_); }
    void SkipOthers() {
        while (!Matches()) ++position_;
    }

    EditorTreeIterator<Array> position_;
};
