#pragma once

#include <cstdint>

#include "codecs/video_decoder/bit_reader.h"
#include "codecs/video_decoder/headers.h"

namespace MpegVideo {

/// Decodes the frames of an MPEG-1 or MPEG-2 stream in coded order. Damage within slices leaves parts of a
/// frame black; anything worse throws a `simple_exception`.
class StreamDecoder {
public:
    /// Takes the sequence header from the start of `source`, an elementary or a program stream, and moves to
    /// the first picture after `position`, which has to be intra coded.
    StreamDecoder(rt_stream& source, std::int64_t position);

    /// Those of the current picture.
    const Headers& GetHeaders() const { return headers_; }

    /// Decodes the current picture, and the next if it is a field. The result lasts until the next call.
    const FrameStore& DecodeFrame();

    /// Instead of `DecodeFrame`: the frame `1 << reduction` times smaller each way, from the lowest
    /// frequencies of each block, which takes a fraction of the work. Only intra pictures reduce so: null for
    /// a frame whose second field is predicted, which `DecodeFrame` of another decoder then has to give.
    const FrameStore* DecodeReducedFrame(int reduction);

    /// Instead of `DecodeFrame`: the mean of each block of the current picture as one sample.
    FrameStore DecodeBlockMeans();

    /// False at the end of the sequence, or where one of another size or format begins.
    bool NextPicture();

private:
    FrameStore& DecodePicture(bool second_field, int reduction);
    void RefuseSpatialScalability() const;
    FrameStore& Prepared(FrameStore& store, const char* out_of_memory, int reduction = 0) const;

    Container container_;
    Headers headers_;
    BitReader bits_;
    FrameStore forward_;
    FrameStore backward_;
    FrameStore auxiliary_;  ///< For B pictures, from which nothing is predicted.
};

}  // namespace MpegVideo
