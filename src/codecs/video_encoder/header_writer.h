#pragma once

#include "codecs/bit_writer.h"
#include "codecs/video_encoder/encoder_parameters.h"

namespace MpegVideo {

void PutStartCode(BitWriter& bits, std::uint8_t code);

/// The sequence header with its extensions, and the header of one closed group of pictures at time 0.
void PutSequenceHeaders(BitWriter& bits, const EncoderParameters& parameters);

/// What the headers of a frame picture say of it alone.
struct PictureFields {
    PictureType type = PictureType::I;  ///< I, or P predicted with vectors of the shortest range.
    std::uint32_t temporal_reference = 0;
    std::uint32_t vbv_delay = 0;  ///< In ticks of 90 kHz.
    bool top_field_first = false;
    bool progressive_frame = true;
};

/// The headers of the first picture of the stream in `bits`, an intra-coded frame.
void PutPictureHeaders(BitWriter& bits, const EncoderParameters& parameters);
void PutPictureHeaders(BitWriter& bits, const EncoderParameters& parameters, const PictureFields& picture);

}  // namespace MpegVideo
