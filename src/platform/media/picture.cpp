#include "platform/media/picture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/media/library.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace platform::media {
namespace {

// A device-independent bitmap's rows are whole 32-bit words.
constexpr std::size_t kRowAlignment = 4;

// The scaler writes packed pixels in whole vector blocks: a row whose bytes are no multiple of the block is
// written up to a block beyond its end, into the next row in memory or past the end of the buffer. Rows of
// that length go through rows of the scaler's own, a block longer and aligned to one, and are copied.
constexpr std::size_t kScalerBlock = 64;

// ffmpeg scales bicubically unless told otherwise.
constexpr int kScalerFlags = SWS_BICUBIC;
// For an encoder, values rounded to the nearest.
constexpr int kEncodingFlags = SWS_ACCURATE_RND;
// The bands that as many threads convert side by side (0: one for each processor that the process may use).
constexpr int kBandThreads = 0;

// ffmpeg places the chroma of planar 4:2:0 pictures as MPEG-2 does, between the luma rows (in 1/256 of a
// chroma sample), and lets the scaler choose for the rest.
constexpr int kMpeg2ChromaRow = 128;
constexpr int kScalerChooses = -513;

/// Copies `rows` of `width` × `height` pixels, `step` bytes apart and top first, into `pixels`, turned
/// clockwise by `degrees`: the turned picture is `height` pixels wide for a quarter turn.
void CopyTurned(const std::uint8_t* rows, std::size_t step, int width, int height, int pixel_bytes,
                std::int32_t degrees, std::span<std::uint8_t> pixels, std::size_t row_bytes, RowOrder order) {
    const bool sideways = degrees % 180 != 0;
    const int turned_width = sideways ? height : width, turned_height = sideways ? width : height;
    for (int y = 0; y < turned_height; ++y) {
        std::uint8_t* line =
            pixels.data() + row_bytes * (order == RowOrder::BottomUp ? turned_height - 1 - y : y);
        for (int x = 0; x < turned_width; ++x) {
            // Where the pixel of the upright picture at (x, y) lies in the stored one.
            int from_x = x, from_y = y;
            if (degrees == 90) {
                from_x = y;
                from_y = height - 1 - x;
            } else if (degrees == 180) {
                from_x = width - 1 - x;
                from_y = height - 1 - y;
            } else if (degrees == 270) {
                from_x = width - 1 - y;
                from_y = x;
            }
            std::copy_n(rows + step * std::size_t(from_y) + std::size_t(from_x) * pixel_bytes, pixel_bytes,
                        line + std::size_t(x) * pixel_bytes);
        }
    }
}

AVPixelFormat FormatOf(PixelLayout layout) {
    return layout == PixelLayout::Bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
}

// The free function of a buffer that stands for bytes that someone else owns.
void KeepBytes(void* /*opaque*/, std::uint8_t* /*bytes*/) {}

int BytesPerPixel(PixelLayout layout) { return layout == PixelLayout::Bgra ? 4 : 3; }

// The colour matrix as ffmpeg's scale filter picks it: the picture's own, or BT.601 when it names none
// that the scaler knows.
const int* MatrixOf(AVColorSpace space) {
    const bool known = space >= AVCOL_SPC_BT709 && space <= AVCOL_SPC_BT2020_NCL && space != AVCOL_SPC_YCGCO;
    return sws_getCoefficients(known ? space : AVCOL_SPC_BT470BG);
}

}  // namespace

Picture::Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;
Picture::~Picture() = default;

std::int32_t Picture::Width() const {
    if (!frame_) return 0;
    return rotation_ % 180 != 0 ? frame_->frame->height : frame_->frame->width;
}

std::int32_t Picture::Height() const {
    if (!frame_) return 0;
    return rotation_ % 180 != 0 ? frame_->frame->width : frame_->frame->height;
}
bool Picture::IsKey() const { return frame_ && frame_->frame->key_frame != 0; }

Ratio Picture::SampleAspect() const {
    if (!frame_) return {};
    const AVRational aspect = frame_->frame->sample_aspect_ratio;
    if (aspect.num == 0 || aspect.den == 0) return {};
    return {aspect.num, aspect.den};
}

void Picture::Reset(std::shared_ptr<const Frame> frame, std::optional<double> time, double duration) {
    frame_ = std::move(frame);
    time_ = time;
    duration_ = duration;
    rotation_ = 0;
}

std::size_t RowBytes(PixelLayout layout, std::int32_t width) {
    if (width <= 0) return 0;
    const std::size_t bytes = std::size_t(width) * BytesPerPixel(layout);
    return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

struct PictureConverter::Scaler {
    ffmpeg::Scaler context;
    // What the context was made for.
    int source_width = 0;
    int source_height = 0;
    int source_format = AV_PIX_FMT_NONE;
    int source_space = AVCOL_SPC_UNSPECIFIED;
    int source_range = AVCOL_RANGE_UNSPECIFIED;
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Bgra;
    bool for_encoding = false;
    bool in_bands = false;
    /// The caller's rows, for a conversion by bands.
    ffmpeg::Frame target{av_frame_alloc()};
    /// Rows for the scaler to write into when the caller's cannot take its blocks, top row first.
    std::vector<std::uint8_t> rows;

    bool Fits(const AVFrame& frame, PixelLayout to, int to_width, int to_height, bool encoding,
              bool bands) const {
        return context != nullptr && for_encoding == encoding && in_bands == bands &&
               source_width == frame.width && source_height == frame.height &&
               source_format == frame.format && source_space == frame.colorspace &&
               source_range == frame.color_range && width == to_width && height == to_height && layout == to;
    }

    MediaStatus Prepare(const AVFrame& frame, PixelLayout to, int to_width, int to_height, bool encoding,
                        bool bands) {
        if (Fits(frame, to, to_width, to_height, encoding, bands)) return MediaStatus::Ok;
        if (target == nullptr) return MediaStatus::OutOfMemory;
        context.reset(sws_alloc_context());
        if (context == nullptr) return MediaStatus::OutOfMemory;
        const bool mpeg2_chroma = frame.format == AV_PIX_FMT_YUV420P;
        av_opt_set_int(context.get(), "srcw", frame.width, 0);
        av_opt_set_int(context.get(), "srch", frame.height, 0);
        av_opt_set_int(context.get(), "src_format", frame.format, 0);
        av_opt_set_int(context.get(), "dstw", to_width, 0);
        av_opt_set_int(context.get(), "dsth", to_height, 0);
        av_opt_set_int(context.get(), "dst_format", FormatOf(to), 0);
        av_opt_set_int(context.get(), "sws_flags", kScalerFlags | (encoding ? kEncodingFlags : 0), 0);
        av_opt_set_int(context.get(), "threads", bands ? kBandThreads : 1, 0);
        av_opt_set_int(context.get(), "src_v_chr_pos", mpeg2_chroma ? kMpeg2ChromaRow : kScalerChooses, 0);
        if (sws_init_context(context.get(), nullptr, nullptr) < 0) {
            context.reset();
            return MediaStatus::Unsupported;
        }
        SetColours(frame);
        source_width = frame.width;
        source_height = frame.height;
        source_format = frame.format;
        source_space = frame.colorspace;
        source_range = frame.color_range;
        width = to_width;
        height = to_height;
        layout = to;
        for_encoding = encoding;
        in_bands = bands;
        return MediaStatus::Ok;
    }

    void SetColours(const AVFrame& frame) {
        int* inverse = nullptr;
        int* table = nullptr;
        int source_full = 0;
        int destination_full = 0;
        int brightness = 0;
        int contrast = 0;
        int saturation = 0;
        if (sws_getColorspaceDetails(context.get(), &inverse, &source_full, &table, &destination_full,
                                     &brightness, &contrast, &saturation) < 0) {
            return;  // An RGB source has no matrix to set.
        }
        const int* matrix = MatrixOf(frame.colorspace);
        if (frame.color_range != AVCOL_RANGE_UNSPECIFIED) source_full = frame.color_range == AVCOL_RANGE_JPEG;
        sws_setColorspaceDetails(context.get(), matrix, source_full, matrix, destination_full, brightness,
                                 contrast, saturation);
    }
};

PictureConverter::PictureConverter() : scaler_(std::make_unique<Scaler>()) {}

PictureConverter::~PictureConverter() = default;

MediaStatus PictureConverter::Prepare(const Picture& picture, PixelLayout layout, std::int32_t width,
                                      std::int32_t height) {
    if (picture.IsEmpty()) return MediaStatus::InvalidData;
    if (width <= 0 || height <= 0) return MediaStatus::InvalidData;
    // A picture stored on its side is scaled as it is stored, and turned as it is copied.
    const bool sideways = picture.Rotation() % 180 != 0;
    return scaler_->Prepare(*picture.Internals()->frame, layout, sideways ? height : width,
                            sideways ? width : height, for_encoding_, in_bands_);
}

MediaStatus PictureConverter::Convert(const Picture& picture, PixelLayout layout, std::int32_t width,
                                      std::int32_t height, std::span<std::uint8_t> pixels, RowOrder order) {
    if (const MediaStatus prepared = Prepare(picture, layout, width, height); prepared != MediaStatus::Ok)
        return prepared;
    const std::size_t row = RowBytes(layout, width);
    if (pixels.size() / row < std::size_t(height)) return MediaStatus::InvalidData;
    const AVFrame& frame = *picture.Internals()->frame;
    const std::int32_t turn = picture.Rotation();
    const int scaled_width = turn % 180 != 0 ? height : width;
    const int scaled_height = turn % 180 != 0 ? width : height;
    const std::size_t used = std::size_t(width) * BytesPerPixel(layout);
    const std::size_t scaled_used = std::size_t(scaled_width) * BytesPerPixel(layout);
    // Rows of whole blocks take the pixels directly.
    const bool direct = turn == 0 && used % kScalerBlock == 0;
    std::size_t step = row;
    std::uint8_t* target = pixels.data();
    if (!direct) {
        step = (scaled_used + kScalerBlock) / kScalerBlock * kScalerBlock + kScalerBlock;
        scaler_->rows.resize(step * std::size_t(scaled_height) + kScalerBlock);
        target = scaler_->rows.data();
    }
    std::array<std::uint8_t*, 4> planes{target, nullptr, nullptr, nullptr};
    std::array<int, 4> strides{static_cast<int>(step), 0, 0, 0};
    if (direct && order == RowOrder::BottomUp) {
        planes[0] = pixels.data() + row * (height - 1);
        strides[0] = -strides[0];
    }
    if (in_bands_) {
        // The frame interface is the one that converts by bands. It writes into a frame that has a buffer,
        // and allocates one otherwise: this one stands for the caller's rows, which it does not own.
        AVFrame& into = *scaler_->target;
        const std::size_t span = direct ? pixels.size() : scaler_->rows.size();
        into.buf[0] =
            av_buffer_create(direct ? pixels.data() : scaler_->rows.data(), span, KeepBytes, nullptr, 0);
        if (into.buf[0] == nullptr) return MediaStatus::OutOfMemory;
        std::copy(planes.begin(), planes.end(), into.data);
        std::copy(strides.begin(), strides.end(), into.linesize);
        into.width = scaled_width;
        into.height = scaled_height;
        into.format = FormatOf(layout);
        const int scaled = sws_scale_frame(scaler_->context.get(), &into, &frame);
        av_buffer_unref(&into.buf[0]);
        if (scaled < 0) return MediaStatus::Failed;
    } else if (sws_scale(scaler_->context.get(), frame.data, frame.linesize, 0, frame.height, planes.data(),
                         strides.data()) != scaled_height) {
        return MediaStatus::Failed;
    }
    if (turn != 0) {
        CopyTurned(scaler_->rows.data(), step, scaled_width, scaled_height, BytesPerPixel(layout), turn,
                   pixels, row, order);
    } else if (!direct) {
        for (int y = 0; y < height; ++y) {
            const int line = order == RowOrder::BottomUp ? height - 1 - y : y;
            std::copy_n(scaler_->rows.data() + step * std::size_t(y), used, pixels.data() + row * line);
        }
    }
    // Rows are padded to whole words; the padding is zero, as a bitmap's is.
    if (used != row) {
        for (int y = 0; y < height; ++y) std::fill_n(pixels.data() + row * y + used, row - used, 0);
    }
    return MediaStatus::Ok;
}

}  // namespace platform::media
