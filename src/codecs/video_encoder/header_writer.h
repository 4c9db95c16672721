#pragma once

#include "codecs/bit_writer.h"
#include "codecs/video_encoder/encoder_parameters.h"

namespace MpegVideo {

void PutStartCode(BitWriter& bits, std::uint8_t code);

/// The sequence header with its extensions, and the header of one closed group of pictures at time 0.
void PutSequenceHeaders(BitWriter& bits, const EncoderParameters& parameters);

/// The headers of the first picture of the stream in `bits`, an intra-coded frame.
void PutPictureHeaders(BitWriter& bits, const EncoderParameters& parameters);

}  // namespace MpegVideo
