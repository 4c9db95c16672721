#include "platform/media/picture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/media/library.h"

extern "C" {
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

// ffmpeg places the chroma of planar 4:2:0 pictures as MPEG-2 does, between the luma rows (in 1/256 of a
// chroma sample), and lets the scaler choose for the rest.
constexpr int kMpeg2ChromaRow = 128;
constexpr int kScalerChooses = -513;

AVPixelFormat FormatOf(PixelLayout layout) {
    return layout == PixelLayout::Bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
}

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

std::int32_t Picture::Width() const { return frame_ ? frame_->frame->width : 0; }
std::int32_t Picture::Height() const { return frame_ ? frame_->frame->height : 0; }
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
}

std::size_t RowBytes(PixelLayout layout, std::int32_t width) {
    if (width <= 0) return 0;
    const std::size_t bytes = std::size_t(width) * BytesPerPixel(layout);
    return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

struct PictureConverter::Scaler {
    SwsContext* context = nullptr;
    // What the context was made for.
    int source_width = 0;
    int source_height = 0;
    int source_format = AV_PIX_FMT_NONE;
    int source_space = AVCOL_SPC_UNSPECIFIED;
    int source_range = AVCOL_RANGE_UNSPECIFIED;
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Bgra;
    /// Rows for the scaler to write into when the caller's cannot take its blocks, top row first.
    std::vector<std::uint8_t> rows;

    ~Scaler() { sws_freeContext(context); }

    bool Fits(const AVFrame& frame, PixelLayout to, int to_width, int to_height) const {
        return context != nullptr && source_width == frame.width && source_height == frame.height &&
               source_format == frame.format && source_space == frame.colorspace &&
               source_range == frame.color_range && width == to_width && height == to_height && layout == to;
    }

    MediaStatus Prepare(const AVFrame& frame, PixelLayout to, int to_width, int to_height) {
        if (Fits(frame, to, to_width, to_height)) return MediaStatus::Ok;
        sws_freeContext(context);
        context = sws_alloc_context();
        if (context == nullptr) return MediaStatus::OutOfMemory;
        const bool mpeg2_chroma = frame.format == AV_PIX_FMT_YUV420P;
        av_opt_set_int(context, "srcw", frame.width, 0);
        av_opt_set_int(context, "srch", frame.height, 0);
        av_opt_set_int(context, "src_format", frame.format, 0);
        av_opt_set_int(context, "dstw", to_width, 0);
        av_opt_set_int(context, "dsth", to_height, 0);
        av_opt_set_int(context, "dst_format", FormatOf(to), 0);
        av_opt_set_int(context, "sws_flags", kScalerFlags, 0);
        av_opt_set_int(context, "src_v_chr_pos", mpeg2_chroma ? kMpeg2ChromaRow : kScalerChooses, 0);
        if (sws_init_context(context, nullptr, nullptr) < 0) {
            sws_freeContext(context);
            context = nullptr;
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
        if (sws_getColorspaceDetails(context, &inverse, &source_full, &table, &destination_full, &brightness,
                                     &contrast, &saturation) < 0) {
            return;  // An RGB source has no matrix to set.
        }
        const int* matrix = MatrixOf(frame.colorspace);
        if (frame.color_range != AVCOL_RANGE_UNSPECIFIED) source_full = frame.color_range == AVCOL_RANGE_JPEG;
        sws_setColorspaceDetails(context, matrix, source_full, matrix, destination_full, brightness, contrast,
                                 saturation);
    }
};

PictureConverter::PictureConverter() : scaler_(std::make_unique<Scaler>()) {}

PictureConverter::~PictureConverter() = default;

MediaStatus PictureConverter::Convert(const Picture& picture, PixelLayout layout, std::int32_t width,
                                      std::int32_t height, std::span<std::uint8_t> pixels, RowOrder order) {
    if (picture.IsEmpty()) return MediaStatus::InvalidData;
    if (width <= 0 || height <= 0) return MediaStatus::InvalidData;
    const std::size_t row = RowBytes(layout, width);
    if (pixels.size() / row < std::size_t(height)) return MediaStatus::InvalidData;
    const AVFrame& frame = *picture.Internals()->frame;
    if (const MediaStatus prepared = scaler_->Prepare(frame, layout, width, height);
        prepared != MediaStatus::Ok) {
        return prepared;
    }
    const std::size_t used = std::size_t(width) * BytesPerPixel(layout);
    // Rows of whole blocks take the pixels directly.
    const bool direct = used % kScalerBlock == 0;
    std::size_t step = row;
    std::uint8_t* target = pixels.data();
    if (!direct) {
        step = (used + kScalerBlock) / kScalerBlock * kScalerBlock + kScalerBlock;
        scaler_->rows.resize(step * std::size_t(height) + kScalerBlock);
        target = scaler_->rows.data();
    }
    std::array<std::uint8_t*, 4> planes{target, nullptr, nullptr, nullptr};
    std::array<int, 4> strides{static_cast<int>(step), 0, 0, 0};
    if (direct && order == RowOrder::BottomUp) {
        planes[0] = pixels.data() + row * (height - 1);
        strides[0] = -strides[0];
    }
    const int done = sws_scale(scaler_->context, frame.data, frame.linesize, 0, frame.height, planes.data(),
                               strides.data());
    if (done != height) return MediaStatus::Failed;
    if (!direct) {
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
