#pragma once

#include "codecs/mpeg_video/syntax.h"

// The 8 x 8 transforms as plain matrix products in doubles, so that every machine gets the same result.
namespace MpegVideo {

Block ForwardDct(const Block& samples);

/// The results are limited to -256 ... 255. A `size` of 4, 2 or 1 transforms only the lowest `size` x `size`
/// frequencies, into as many samples, row by row: the block as it looks that many times smaller each way,
/// each sample standing for the mean of the area that it covers.
Block InverseDct(const Block& coefficients, int size = kBlockSize);

}  // namespace MpegVideo
