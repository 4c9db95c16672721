#pragma once

#include "core/editors/editor_algorithms.h"

// Times of the encoder's timelines are seconds, and the same when they differ by less than two microseconds.
// The templates take an array of editors in the order of their `GetTIME()`.
namespace Stream {

inline constexpr double kTimelineTolerance = 2e-6;

constexpr bool TLTimeGreater(double a, double b) { return a - b >= kTimelineTolerance; }
constexpr bool TLTimeLess(double a, double b) { return TLTimeGreater(b, a); }
constexpr bool TLTimeGreaterEqual(double a, double b) { return b - a < kTimelineTolerance; }
constexpr bool TLTimeEqual(double a, double b) {
    return TLTimeGreaterEqual(a, b) && TLTimeGreaterEqual(b, a);
}

template <class Array>
std::uint32_t CountBefore(const Array& array, double time) {
    return PartitionPoint(array, [=](const auto& element) { return TLTimeLess(element.GetTIME(), time); });
}

template <class Array>
std::uint32_t CountAtOrBefore(const Array& array, double time) {
    return PartitionPoint(array,
                          [=](const auto& element) { return !TLTimeGreater(element.GetTIME(), time); });
}

/// False past the end.
template <class Array>
bool LiesAt(const Array& array, std::uint32_t index, double time) {
    return index < array.Size() && TLTimeEqual(array[index].GetTIME(), time);
}

/// Deletes the elements from `index` on that lie before `end`.
template <class Array>
void DeleteUntil(const Array& array, std::uint32_t index, double end) {
    while (index < array.Size() && TLTimeLess(array[index].GetTIME(), end)) array.Delete(index);
}

}  // namespace Stream
