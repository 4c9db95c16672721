#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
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
