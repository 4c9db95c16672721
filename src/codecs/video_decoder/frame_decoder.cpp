/*
 * Runs a `StreamDecoder` over a stream and writes the resulting picture to a pixmap, whole,
 * reduced or as a thumbnail. `Decode` is `DecodeReduced` with a reduction of 0; both turn standard
 * exceptions into `kFailed` and keep the text, while `DecodeThumb` lets them pass to its caller.
 * The pixmap is written last, once the decoding has succeeded.
 */
#include "codecs/video_decoder/frame_decoder.h"

#include "codecs/simple_exception.h"
#include "codecs/video_decoder/rgb_output.h"
#include "codecs/video_decoder/stream_decoder.h"
#include "core/util/arithmetic.h"

void M2VFrameDecoder::SetPictureHeaderPos(std::int64_t position) {
    picture_header_position_ = position;
    error_text_.clear();
}

int M2VFrameDecoder::ReductionFor(int width, int height, int least_width, int least_height) {
    int reduction = 0;
    // `2 << reduction` is the divisor of the next step, tried before it is taken: 1920 x 1080 with
    // at least 480 x 270 passes at 2 and 4, fails at 8 and so gives a reduction of 2.
    while (reduction < kMostReduction && DivideRoundingUp(width, 2 << reduction) >= least_width &&
           DivideRoundingUp(height, 2 << reduction) >= least_height)
        ++reduction;
    return reduction;
}

std::int32_t M2VFrameDecoder::Decode(PIPixmap& pixmap, rt_stream* stream, std::int64_t position) {
    return DecodeReduced(pixmap, 0, stream, position);
}

std::int32_t M2VFrameDecoder::DecodeReduced(PIPixmap& pixmap, int reduction, rt_stream* stream,
                                            std::int64_t position) {
    constexpr char kNoMemoryForShrunk[] = "No memory for the reduced frame.";
    try {
        if (reduction < 0 || reduction > kMostReduction) throw simple_exception("No such reduction.");
        MpegVideo::StreamDecoder decoder = Open(stream, position);
        if (const MpegVideo::FrameStore* reduced = decoder.DecodeReducedFrame(reduction)) {
            WriteFrame(*reduced, decoder.GetHeaders().sequence, pixmap, reduction);
        } else {
            // The first decoder has already read part of the stream, so a new one starts again
            // from the same position.
            MpegVideo::StreamDecoder whole = Open(stream, position);
            WriteFrame(ShrunkFrame(whole.DecodeFrame(), reduction, kNoMemoryForShrunk),
                       whole.GetHeaders().sequence, pixmap, reduction);
        }
    } catch (const std::exception& error) {
        error_text_ = error.what();
        return kFailed;
    }
    error_text_.clear();
    return 0;
}

std::int32_t M2VFrameDecoder::DecodeThumb(PIPixmap& pixmap, rt_stream* stream, std::int64_t position) {
    MpegVideo::StreamDecoder decoder = Open(stream, position);
    const MpegVideo::Headers& headers = decoder.GetHeaders();
    // Decided on the headers alone, before the blocks are decoded.
    if (headers.sequence.width > kWidestForThumbnail || headers.sequence.height > kTallestForThumbnail)
        throw std::out_of_range("Out of range exception occurred");

    const std::int32_t luma_sum = WriteThumbnail(decoder.DecodeBlockMeans(), headers, pixmap);
    error_text_.clear();
    return luma_sum;
}

MpegVideo::StreamDecoder M2VFrameDecoder::Open(rt_stream* stream, std::int64_t position) const {
    // The position passed in counts only together with a stream; otherwise the stored one applies.
    if (stream != nullptr) return {*stream, position};
    if (source_ == nullptr) throw simple_exception("No source to decode.");
    return {*source_, picture_header_position_};
}
