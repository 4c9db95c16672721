#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

// Points, sizes and rectangles. The origin is at the top left, and no operation leaves a negative extent.
namespace gt {

/// `value`, or 0 when it is negative or not a number.
template <typename T>
constexpr T NonNegative(T value) {
    return value >= 0 ? value : T{};
}

template <typename T>
struct Point {
    T x{};
    T y{};

    constexpr bool operator==(const Point&) const = default;
    constexpr Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    constexpr Point operator-(Point other) const { return {x - other.x, y - other.y}; }
};

template <typename T>
struct Size {
    constexpr Size() = default;
    constexpr Size(T width, T height) : width(NonNegative(width)), height(NonNegative(height)) {}

    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(Size other) const { return {width * other.width, height * other.height}; }
    constexpr Size operator/(Size other) const { return {width / other.width, height / other.height}; }
    constexpr Size operator*(T factor) const { return {width * factor, height * factor}; }
    constexpr Size operator/(T divisor) const requires std::is_floating_point_v<T> {
        return *this * (1 / NonNegative(divisor));
    }

    T width{};
    T height{};
};

/// A position and an extent. The right and bottom edges lie just outside it.
template <typename T>
struct Rect {
    constexpr Rect() = default;
    constexpr Rect(Point<T> origin, Size<T> size)
        : x(origin.x), y(origin.y), width(size.width), height(size.height) {}
    constexpr Rect(T left, T top, T right, T bottom)
        : x(left), y(top), width(Extent(left, right)), height(Extent(top, bottom)) {}

    static constexpr Rect FromEdgePoints(Point<T> top_left, Point<T> bottom_right) {
        return {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
    }
    static constexpr Rect FromPiRect(const Rect<std::int32_t>& pixels) {
        return {Point<T>{static_cast<T>(pixels.x), static_cast<T>(pixels.y)},
                Size<T>(static_cast<T>(pixels.width), static_cast<T>(pixels.height))};
    }

    constexpr bool operator==(const Rect&) const = default;

    constexpr T Left() const { return x; }
    constexpr T Top() const { return y; }
    constexpr T Right() const { return Narrow(Wide{x} + width); }
    constexpr T Bottom() const { return Narrow(Wide{y} + height); }
    constexpr Point<T> GetOrigin() const { return {x, y}; }
    constexpr Point<T> GetCenter() const {
        return {Narrow(Wide{x} + width / 2), Narrow(Wide{y} + height / 2)};
    }
    constexpr Point<T> GetBottomRight() const { return {Right(), Bottom()}; }
    constexpr Size<T> GetSize() const { return {width, height}; }
    constexpr Size<T> GetHalfSize() const { return {width / 2, height / 2}; }
    constexpr bool IsEmpty() const { return !(width > 0 && height > 0); }

    // Each leaves the opposite edge where it is.
    constexpr void SetLeft(T left) {
        width = Extent(left, Right());
        x = left;
    }
    constexpr void SetTop(T top) {
        height = Extent(top, Bottom());
        y = top;
    }
    constexpr void SetRight(T right) { width = Extent(x, right); }
    constexpr void SetBottom(T bottom) { height = Extent(y, bottom); }

    constexpr void SetSize(Size<T> size) { *this = Rect(GetOrigin(), size); }
    constexpr void SetEdges(T left, T top, T right, T bottom) { *this = Rect(left, top, right, bottom); }

    /// Grows to the smallest rectangle that holds both. An empty one counts for nothing.
    constexpr void Unite(const Rect& other) {
        if (other.IsEmpty()) return;
        *this = IsEmpty() ? other
                          : Rect(std::min(x, other.x), std::min(y, other.y), std::max(Right(), other.Right()),
                                 std::max(Bottom(), other.Bottom()));
    }

    /// Shrinks to the part that lies in `other`. An empty one stays as it is, or else replaces the other.
    constexpr void ClipTo(const Rect& other) {
        if (IsEmpty()) return;
        *this = other.IsEmpty() ? other
                                : Rect(std::max(x, other.x), std::max(y, other.y),
                                       std::min(Right(), other.Right()), std::min(Bottom(), other.Bottom()));
    }

    T x{};
    T y{};
    T width{};
    T height{};

private:
    // Coordinates come from files, so whole numbers saturate rather than overflow.
    using Wide = std::conditional_t<std::is_integral_v<T>, std::int64_t, T>;

    static constexpr T Narrow(Wide value) {
        return static_cast<T>(
            std::clamp<Wide>(value, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
    }
    static constexpr T Extent(T from, T to) { return NonNegative(Narrow(Wide{to} - from)); }
};

}  // namespace gt

using PiPoint = gt::Point<std::int32_t>;
using PiSize = gt::Size<std::int32_t>;
using PiRect = gt::Rect<std::int32_t>;
using PiFRect = gt::Rect<float>;
using PiFPoint = gt::Point<double>;
using PiFSize = gt::Size<double>;
using PiDRect = gt::Rect<double>;
