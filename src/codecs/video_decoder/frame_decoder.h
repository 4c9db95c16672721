#pragma once

#include <cstdint>
#include <string>

class PIPixmap;
class rt_stream;

namespace MpegVideo {
class StreamDecoder;
}

/// Decodes one intra-coded frame of MPEG-1 or MPEG-2 video into a pixmap, which the caller has allocated.
///
/// The stream, elementary or program, begins with the sequence header; the position is the byte offset from
/// which the picture is looked for. Without a stream argument, the source and the position that were set are
/// used. A failure leaves the pixmap untouched. Decoders share no state.
class M2VFrameDecoder {
public:
    static constexpr std::int32_t kFailed = -1;
    static constexpr int kWidestForThumbnail = 1280;
    static constexpr int kTallestForThumbnail = 720;
    /// The most that `DecodeReduced` halves a picture each way.
    static constexpr int kMostReduction = 3;

    /// The largest reduction, up to `kMostReduction`, whose picture of a `width` x `height` frame is still at
    /// least `least_width` x `least_height`; 0 when even the whole frame is smaller.
    static int ReductionFor(int width, int height, int least_width, int least_height);

    /// `source` is borrowed.
    void SetSourceFile(rt_stream& source) { source_ = &source; }
    void SetPictureHeaderPos(std::int64_t position);

    /// Leaves `pixmap` top row first. Answers 0, or `kFailed` with the reason in `GetErrorText`.
    [[nodiscard]] std::int32_t Decode(PIPixmap& pixmap, rt_stream* stream = nullptr,
                                      std::int64_t position = 0);

    /// As `Decode`, a picture `1 << reduction` times smaller each way, rounded up, for a `reduction` of 0 to
    /// `kMostReduction`. Only the lowest frequencies of each block are transformed, which takes a fraction of
    /// the work; the rare frame whose second field is predicted is decoded whole and then shrunk.
    [[nodiscard]] std::int32_t DecodeReduced(PIPixmap& pixmap, int reduction, rt_stream* stream = nullptr,
                                             std::int64_t position = 0);

    /// Decodes a picture an eighth as wide and as high, which is much quicker, and returns the sum of its
    /// luma samples. Throws `simple_exception`, or `std::out_of_range` for a picture that is too large.
    std::int32_t DecodeThumb(PIPixmap& pixmap, rt_stream* stream = nullptr, std::int64_t position = 0);

    const std::string& GetErrorText() const { return error_text_; }

private:
    MpegVideo::StreamDecoder Open(rt_stream* stream, std::int64_t position) const;

    rt_stream* source_ = nullptr;
    std::int64_t picture_header_position_ = 0;
    std::string error_text_;
};
