#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

/// Accepts every element.
struct AnyEditor {};

/// A position in a container editor, of which it holds a copy. Dereferencing makes the element's editor.
/// With a `Predicate` it stands only on elements that the predicate accepts, or at the end.
template <class Container, class Predicate = AnyEditor>
class EditorIterator {
public:
    using value_type = typename Container::Element;
    using difference_type = std::ptrdiff_t;

    EditorIterator() = default;
    EditorIterator(const Container& container, std::uint32_t index, Predicate predicate = {})
        : container_(container), index_(index), predicate_(std::move(predicate)) {
        SkipRejected();
    }

    std::uint32_t Index() const { return index_; }
    value_type operator*() const { return container_.Get(index_); }

    EditorIterator& operator++() {
        ++index_;
        SkipRejected();
        return *this;
    }

    EditorIterator operator++(int) {
        EditorIterator before = *this;
        ++*this;
        return before;
    }

    EditorIterator operator+(std::uint32_t count) const { return {container_, index_ + count, predicate_}; }

    bool operator==(const EditorIterator& other) const { return index_ == other.index_; }

private:
    void SkipRejected() {
        if constexpr (!std::is_same_v<Predicate, AnyEditor>) {
            while (index_ < container_.Size() && !predicate_(**this)) ++index_;
        }
    }

    Container container_;
    std::uint32_t index_ = 0;
    [[no_unique_address]] Predicate predicate_{};
};

/// The elements of a container that a predicate accepts, for a range-based loop.
template <class Container, class Predicate>
struct FilteredEditors {
    using Iterator = EditorIterator<Container, Predicate>;

    Iterator begin() const { return {container, 0, predicate}; }
    Iterator end() const { return {container, container.Size(), predicate}; }

    Container container;
    Predicate predicate;
};
