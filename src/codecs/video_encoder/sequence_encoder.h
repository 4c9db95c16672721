#pragma once

#include <cstdint>
#include <vector>

#include "codecs/video_encoder/encoder_parameters.h"

namespace MpegVideo {

/// A whole elementary stream that holds `frame` as its one, intra-coded picture. There is no rate control:
/// every macroblock has the same quantiser.
std::vector<std::uint8_t> EncodeSequence(const FrameStore& frame, const EncoderParameters& parameters);

}  // namespace MpegVideo
