#pragma once

/// A time in seconds that is known only to within a tolerance. Two are equal when their intervals touch, so
/// equality is not transitive: do not sort by it.
struct FuzzyTime {
    double time = 0.0;
    double tolerance = 0.0;

    constexpr bool operator==(const FuzzyTime& other) const {
        return other.time > time ? time + tolerance >= other.time - other.tolerance
                                 : time - tolerance <= other.time + other.tolerance;
    }
    constexpr bool operator<(const FuzzyTime& other) const { return time < other.time && *this != other; }
    constexpr bool operator<=(const FuzzyTime& other) const { return *this < other || *this == other; }
    constexpr bool operator>(const FuzzyTime& other) const { return !(*this <= other); }
    constexpr bool operator>=(const FuzzyTime& other) const { return !(*this < other); }
};
