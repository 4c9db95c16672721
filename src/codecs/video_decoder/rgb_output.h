#pragma once

#include <cstdint>

#include "codecs/video_decoder/headers.h"

class PIPixmap;

// Decoded samples into pixmaps. What does not fit the pixmap is left out.
namespace MpegVideo {

/// Leaves `pixmap` top row first. The fourth byte of a 32-bit pixel is 0. A frame `1 << reduction` times
/// smaller each way gives a picture as much smaller, rounded up.
void WriteFrame(const FrameStore& frame, const SequenceHeader& sequence, PIPixmap& pixmap, int reduction = 0);

/// Writes one pixel for each of the `block_means` of a picture, and returns the sum of their luma. The lines
/// that a field picture lacks are interpolated.
std::int32_t WriteThumbnail(const FrameStore& block_means, const Headers& headers, PIPixmap& pixmap);

}  // namespace MpegVideo
