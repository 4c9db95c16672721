#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/encoding/status.h"

namespace platform::encoding {

enum class VideoCodec { Mpeg1, Mpeg2 };

/// The display aspect of the coded frame.
enum class DisplayAspect { Standard4x3, Wide16x9 };

/// A rational number of frames a second, such as 30000/1001.
struct FrameRate {
    int numerator = 25;
    int denominator = 1;
};

/// Which pass of a video encode a video encoder codes. The first notes what each picture costs; the second
/// shares the mean rate out between the pictures by those notes.
enum class CodingPass { Single, First, Second };

/// What one pass of a video encode makes. Rates are bits per second, the buffer size bits.
struct VideoSettings {
    VideoCodec codec = VideoCodec::Mpeg2;
    int width = 720;
    int height = 576;
    FrameRate rate;
    DisplayAspect aspect = DisplayAspect::Standard4x3;
    /// 625 lines (PAL) or 525 (NTSC): only MPEG-1 names the picture's line system, by its pel aspect.
    bool lines_625 = true;

    int gop_length = 12;
    int b_pictures = 2;
    bool interlaced = true;
    bool top_field_first = true;

    /// A constant rate is `mean_rate`, kept by the codec's stuffing. A variable rate aims at `mean_rate` and
    /// stays within `min_rate` (by zero bytes after a picture) and `max_rate`. Either way a group of pictures
    /// that overruns the decoder's buffer even at the coarsest quantiser is coded again, with the rest of the
    /// stream, by a codec that codes more coarsely, as often as it takes.
    bool constant_rate = false;
    std::int64_t mean_rate = 6'000'000;
    std::int64_t max_rate = 8'000'000;
    std::int64_t min_rate = 0;
    std::int64_t vbv_bits = 1'835'008;
    /// The buffer's level when the first picture leaves it, which the codec plans the pictures from; 0 for
    /// its own: three quarters of the buffer for a constant rate, the whole buffer for a variable one.
    std::int64_t start_bits = 0;
    /// Weighs each coefficient's bits against its error (trellis) from the first picture on, as a takeover's
    /// codec does: slower, but at a Video CD's rates the bits that the coarse coefficients of detail and
    /// grain would take go to the rest of the picture.
    bool weigh_coefficients = false;
    /// The share of what the buffer holds that the codec's rate control lets one picture take; 0 for its
    /// own, a third, which codes the intra pictures of a buffer as small as a Video CD's far more coarsely
    /// than those around them and leaves the rest of the rate to stuffing.
    double picture_buffer_share = 0;
    /// Holds the quantiser steadier from picture to picture than the codec would, lets its rate control
    /// spend a buffer that is low sooner, and lets the pictures of an easy film go half a step finer than the
    /// codec's finest: a buffer that starts a quarter full is otherwise paid for with seconds of coarse
    /// pictures, and an easy film leaves a third of the rate unused.
    bool steady_quality = false;
    int slice_threads = 1;
    /// Codes each picture on a thread of the encoder's own while the caller's thread converts the next one.
    /// The packets of a picture then come out of the next `Encode`, or of `Finish`, and `PassLog` is whole
    /// once `Finish` has returned. The bytes are those of coding on the caller's thread.
    bool coding_thread = false;

    /// A two-pass encode codes the same pictures, with the same groups, twice.
    CodingPass pass = CodingPass::Single;
    /// For the second pass: the first pass's `VideoEncoder::PassLog`.
    std::string first_pass_log;
};

/// The slice threads that the engine's own encoders code each picture with.
constexpr int kSliceThreads = 4;

enum class PixelLayout {
    Bgr24,   ///< Blue, green, red.
    Bgra32,  ///< Blue, green, red and a byte that is ignored.
    /// Planar 4:2:0 YUV, BT.601 limited range, as it is coded: the pictures are coded as they come.
    Yuv420,
};

/// One picture of the size that the encoder was opened with.
struct SourcePicture {
    /// Of a planar picture, its luma plane.
    const std::uint8_t* top_row = nullptr;
    /// Bytes from one row to the one below it; negative for pictures stored bottom row first.
    std::ptrdiff_t row_step = 0;
    /// Of a planar picture: its blue and red difference planes, top row first, and their row step.
    std::array<const std::uint8_t*, 2> chroma_rows{};
    std::ptrdiff_t chroma_step = 0;
    /// Makes this picture the first of a closed group of pictures.
    bool starts_gop = false;
};

/// One coded picture, in decoding order.
struct VideoPacket {
    std::span<const std::uint8_t> bytes;
    bool intra = false;
};

using VideoPacketSink = std::function<void(const VideoPacket&)>;

/// An MPEG-1 or MPEG-2 video encoder. Pictures arrive in display order; RGB pictures are converted to 4:2:0
/// with the BT.601 limited-range matrix; packets come out through the sink as the codec releases them.
class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;

    virtual EncodeStatus Encode(const SourcePicture& picture, const VideoPacketSink& sink) = 0;
    /// Codes the pictures that the codec holds back. No picture may follow.
    virtual EncodeStatus Finish(const VideoPacketSink& sink) = 0;
    /// What a first pass noted of the pictures so far, for the second.
    virtual const std::string& PassLog() const = 0;
};

struct [[nodiscard]] OpenedVideoEncoder {
    EncodeStatus status = EncodeStatus::Ok;
    std::unique_ptr<VideoEncoder> encoder;
};

/// A second pass whose mean rate the pictures of the first cannot keep, even coded as coarsely as the codec
/// can, answers `EncodeStatus::RateOutOfReach`.
OpenedVideoEncoder OpenVideoEncoder(const VideoSettings& settings, PixelLayout layout);

}  // namespace platform::encoding
