#pragma once

#include <cstdint>

/// The first element of a container editor that `matches`, or an invalid editor.
template <class Container, class Predicate>
typename Container::Element FindEditor(const Container& container, Predicate matches) {
    for (const auto& element : container) {
        if (matches(element)) return element;
    }
    return {};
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
