#pragma once

#include "core/util/geometry.h"

namespace DidedPipes {

/// The size that a picture shown at `picture_aspect` (width ÷ height) takes in a frame of `frame` pixels
/// shown at `frame_aspect`: as large as fits, even in each direction, and the frame's own extent in a
/// direction that it fills to within 2 %, so that a picture of nearly the frame's shape is not banded.
PiSize FittedPictureSize(PiSize frame, double frame_aspect, double picture_aspect);

}  // namespace DidedPipes
