#pragma once

#include "core/util/geometry.h"

/// Width over height of a television picture as it is shown.
inline constexpr double kStandardShownShape = 4.0 / 3;
inline constexpr double kWideShownShape = 16.0 / 9;

/// Where a menu's background picture lies in the frame it fills, in the frame's pixels. A video frame fills
/// the whole frame, as it was made for a television picture; any other picture has square pixels and keeps
/// the shape it was drawn in, centred between bands. `shown_shape` is the frame's width over its height as a
/// television shows it: 4:3 or 16:9.
PiRect FitMenuPicture(PiSize picture, PiSize frame, double shown_shape);

/// A picture of 720 pixels, or 704 or 352, across 480 or 576 lines.
bool IsVideoFrameSize(PiSize size);
