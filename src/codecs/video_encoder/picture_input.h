#pragma once

#include "codecs/video_encoder/encoder_parameters.h"

class PIPixmap;

namespace MpegVideo {

/// The 4:2:0 planes of `picture`, whose row 0 is taken as the top whatever its orientation flag says. The
/// pixmap is at least as large as the parameters state; its edges are repeated out to whole macroblocks.
FrameStore ReadPicture(const PIPixmap& picture, const EncoderParameters& parameters);

}  // namespace MpegVideo
