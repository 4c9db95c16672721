#pragma once

#include "codecs/mpeg_video/syntax.h"

// The 8 x 8 transforms as plain matrix products in doubles, so that every machine gets the same result.
namespace MpegVideo {

Block ForwardDct(const Block& samples);

/// The results are limited to -256 ... 255.
Block InverseDct(const Block& coefficients);

}  // namespace MpegVideo
