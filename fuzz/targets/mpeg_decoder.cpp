// MPEG video: the first frame as a picture and as a thumbnail, and the frames predicted from it.

#include "codecs/video_decoder/frame_decoder.h"
#include "codecs/video_decoder/stream_decoder.h"
#include "fuzz/harness.h"
#include "pixmap/win_pixmap.h"
#include "storage/rtstream/span_rt_stream.h"

namespace {

constexpr std::int32_t kPixmapSide = 40;
constexpr int kPixmapDepth = 24;

/// A few bytes make a whole frame, so the work is in proportion to the input only when it is cut off.
constexpr int kMostFrames = 6;

void DecodeFrames(rt_stream& stream) {
    MpegVideo::StreamDecoder decoder(stream, 0);
    for (int frame = 0; frame < kMostFrames; ++frame) {
        decoder.DecodeFrame();
        if (!decoder.NextPicture()) return;
    }
}

}  // namespace

void fuzz::Run(Input input) {
    span_rt_stream stream(input);
    WinPIPixmap pixmap(kPixmapSide, kPixmapSide, kPixmapDepth);
    M2VFrameDecoder decoder;

    Require(decoder.Decode(pixmap, &stream) == 0 || !decoder.GetErrorText().empty(), "a failure says why");
    Attempt([&] { decoder.DecodeThumb(pixmap, &stream, std::ssize(input) / 2); });
    Attempt([&] { decoder.DecodeThumb(pixmap, &stream); });
    Attempt([&] { DecodeFrames(stream); });
}
