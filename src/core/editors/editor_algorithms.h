#pragma once

#include <cstdint>
#include <functional>

// Searches in container editors. A predicate or key may be a pointer to a member function of the element.

template <class Container, class Predicate>
std::uint32_t CountIf(const Container& container, Predicate predicate) {
    std::uint32_t count = 0;
    for (const auto& element : container) {
        if (std::invoke(predicate, element)) ++count;
    }
    return count;
}

/// The container's size when no element from `from` on matches.
template <class Container, class Predicate>
std::uint32_t FirstIndexIf(const Container& container, Predicate predicate, std::uint32_t from = 0) {
    for (std::uint32_t index = from; index < container.Size(); ++index) {
        if (std::invoke(predicate, container.Get(index))) return index;
    }
    return container.Size();
}

template <class Container, class Predicate>
bool AnyOf(const Container& container, Predicate predicate) {
    return FirstIndexIf(container, predicate) < container.Size();
}

/// The match number `n`, counted from 0; an invalid editor when there are fewer.
template <class Container, class Predicate>
typename Container::Element NthIf(const Container& container, Predicate predicate, std::uint32_t n) {
    for (const auto& element : container) {
        if (std::invoke(predicate, element) && n-- == 0) return element;
    }
    return {};
}

template <class Container, class Predicate>
typename Container::Element FirstIf(const Container& container, Predicate predicate) {
    return NthIf(container, predicate, 0);
}

/// The index of the first element for which `is_before` fails, or the size; found by bisection, so all that
/// pass must come first.
template <class Container, class Predicate>
std::uint32_t PartitionPoint(const Container& container, Predicate is_before) {
    std::uint32_t low = 0;
    std::uint32_t high = container.Size();
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (is_before(container[middle])) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

/// Moves `element` before the first other element whose key is not less. Answers whether that is a new place.
template <class Array, class Key>
bool MoveIntoOrder(const Array& array, const typename Array::Element& element, Key key) {
    const auto own_key = std::invoke(key, element);
    const std::uint32_t from = element.Index();
    const std::uint32_t to = FirstIndexIf(
        array, [&](const auto& other) { return other != element && std::invoke(key, other) >= own_key; });
    if (to == from + 1) return false;
    array.Move(from, to);
    return true;
}
