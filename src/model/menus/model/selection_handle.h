#pragma once

#include <cstdint>

#include "core/util/geometry.h"

/// Clockwise around a rectangle.
enum class HandlePosition : std::int32_t {
    TopLeft = 1,
    TopMiddle,
    TopRight,
    RightMiddle,
    BottomRight,
    BottomMiddle,
    BottomLeft,
    LeftMiddle,
    Center,
};

/// One of the small squares by which the user drags a selected menu item.
struct SelectionHandle {
    PiRect rect;
    HandlePosition position = HandlePosition::Center;
};
