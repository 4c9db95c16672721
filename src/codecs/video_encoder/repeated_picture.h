#pragma once

#include <cstdint>
#include <vector>

#include "codecs/video_encoder/encoder_parameters.h"
#include "codecs/video_encoder/header_writer.h"

namespace MpegVideo {

/// A P frame that shows the picture before it again, sample for sample: each row is a slice whose first and
/// last macroblocks are predicted from the same place with no residual, and whose others are skipped, which
/// in a P picture means the same. It needs a few bytes a row. From its picture start code to the end of its
/// last slice; `picture` gives its own fields, and its type is P whatever it says.
std::vector<std::uint8_t> EncodeRepeatedPicture(const EncoderParameters& parameters, PictureFields picture);

}  // namespace MpegVideo
