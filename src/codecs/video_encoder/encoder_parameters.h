#pragma once

#include <cstdint>

#include "codecs/mpeg_video/frame_store.h"

namespace MpegVideo {

/// What differs from one still to another. The rest is fixed by the writers of the headers.
struct EncoderParameters {
    Syntax syntax = Syntax::Mpeg2;
    int width = 0;
    int height = 0;
    int display_width = 0;
    bool progressive_sequence = false;
    std::uint32_t aspect_ratio_information = 0;
    std::uint32_t frame_rate_code = 0;
    std::uint32_t video_format = 0;
    std::uint32_t bit_rate = 0;  ///< Bits per second.
    int quantiser_scale_code = 1;

    FrameGeometry Geometry() const;
};

/// MPEG-1 has no way to say that it is interlaced, so its decoders expect no padding to whole fields.
inline FrameGeometry EncoderParameters::Geometry() const {
    return {width, height, progressive_sequence || syntax == Syntax::Mpeg1, ChromaFormat::Yuv420};
}

/// The greatest magnitude of a quantised coefficient, and of a DC difference.
constexpr int LargestLevel(Syntax syntax) { return syntax == Syntax::Mpeg1 ? 255 : 2047; }

}  // namespace MpegVideo
