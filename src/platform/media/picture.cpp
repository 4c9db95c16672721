#include "platform/media/picture.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ffmpeg/options.h"
#include "platform/media/hdr_to_sdr.h"
#include "platform/media/library.h"
#include "platform/media/matrix_to_601.h"
#include "platform/media/row_bands.h"
#include "platform/processors.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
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
    if (degrees == 0) {
        for (int y = 0; y < height; ++y) {
            std::copy_n(rows + step * std::size_t(y), std::size_t(width) * pixel_bytes,
                        pixels.data() + row_bytes * (order == RowOrder::BottomUp ? height - 1 - y : y));
        }
        return;
    }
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
    switch (layout) {
        case PixelLayout::Bgra: return AV_PIX_FMT_BGRA;
        case PixelLayout::Yuv420: return AV_PIX_FMT_YUV420P;
        case PixelLayout::Bgr24: break;
    }
    return AV_PIX_FMT_BGR24;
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

// The rows of a scaler's own planes: whole blocks, and one to spare.
std::size_t BlockRow(std::size_t bytes) {
    return (bytes + kScalerBlock) / kScalerBlock * kScalerBlock + kScalerBlock;
}

// A picture decoded as limited-range planar 4:2:0 of the size asked for, upright, is in the layout that it
// is converted to: the scaler would only copy it.
bool IsPlanarAsCoded(const AVFrame& frame, std::int32_t rotation, std::int32_t width, std::int32_t height) {
    return frame.format == AV_PIX_FMT_YUV420P && frame.color_range != AVCOL_RANGE_JPEG && rotation == 0 &&
           frame.width == width && frame.height == height;
}

// A picture of high dynamic range is scaled as 4:4:4 Y'CbCr of 16 bits, whose colours are turned into R'G'B'
// of standard range, which then takes the layout asked for.
constexpr AVPixelFormat kLightFormat = AV_PIX_FMT_YUV444P16;
constexpr AVPixelFormat kStandardFormat = AV_PIX_FMT_GBRP16;
constexpr int kFrameAlignment = 64;

/// What the stream of a Y'CbCr picture of high dynamic range says of it; none for one of standard range.
std::optional<HdrSource> HdrSourceOf(const AVFrame& frame) {
    const std::optional<HdrTransfer> transfer = HdrTransferOf(frame.color_trc);
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (!transfer || format == nullptr || (format->flags & AV_PIX_FMT_FLAG_RGB) != 0 ||
        format->nb_components < 3)
        return std::nullopt;
    double peak = 0;
    if (const AVFrameSideData* light = av_frame_get_side_data(&frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL))
        peak = reinterpret_cast<const AVContentLightMetadata*>(light->data)->MaxCLL;
    const AVFrameSideData* display = av_frame_get_side_data(&frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    if (peak <= 0 && display != nullptr) {
        const auto& mastering = *reinterpret_cast<const AVMasteringDisplayMetadata*>(display->data);
        if (mastering.has_luminance) peak = av_q2d(mastering.max_luminance);
    }
    return HdrSource{.transfer = *transfer,
                     .space = frame.colorspace,
                     .primaries = frame.color_primaries,
                     .full_range = frame.color_range == AVCOL_RANGE_JPEG,
                     .bits = format->comp[0].depth,
                     .peak = peak};
}

/// A scaler from `from` × `from_height` pixels of `from_format` to `to` × `to_height` of `to_format`; null
/// when the library cannot make one. The colour rows of the source lie at `source_chroma_row`, and those of
/// the result where `chroma_row` says, or where the scaler chooses.
ffmpeg::Scaler MakeScaler(int from, int from_height, int from_format, int to, int to_height, int to_format,
                          int flags, bool bands, int source_chroma_row, std::optional<int> chroma_row) {
    ffmpeg::Scaler context(sws_alloc_context());
    if (context == nullptr) return context;
    const bool set = ffmpeg::SetOptions(context.get(), {{"srcw", from},
                                                        {"srch", from_height},
                                                        {"src_format", from_format},
                                                        {"dstw", to},
                                                        {"dsth", to_height},
                                                        {"dst_format", to_format},
                                                        {"sws_flags", flags},
                                                        {"src_v_chr_pos", source_chroma_row}});
    if (!set || (chroma_row && !ffmpeg::SetOptions(context.get(), {{"dst_v_chr_pos", *chroma_row}}))) {
        context.reset();
        return context;
    }
    // Only a speed: a library without threads of its own scales on the caller's.
    static_cast<void>(ffmpeg::SetOptions(context.get(), {{"threads", bands ? kBandThreads : 1}}));
    if (sws_init_context(context.get(), nullptr, nullptr) < 0) context.reset();
    return context;
}

/// A frame of `format` with planes of its own.
ffmpeg::Frame MakeFrame(AVPixelFormat format, int width, int height) {
    ffmpeg::Frame frame(av_frame_alloc());
    if (frame == nullptr) return frame;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), kFrameAlignment) < 0) frame.reset();
    return frame;
}

/// Row `row` of a plane of 16-bit samples.
std::uint16_t* Samples(const AVFrame& frame, int plane, int row) {
    return reinterpret_cast<std::uint16_t*>(frame.data[plane] + std::ptrdiff_t{frame.linesize[plane]} * row);
}

/// The planes of `frame`, `width` × `height` pixels of planar 4:2:0, into the unpadded planes of `pixels`.
void CopyPlanes(const AVFrame& frame, std::int32_t width, std::int32_t height,
                std::span<std::uint8_t> pixels) {
    std::uint8_t* out = pixels.data();
    for (int plane = 0; plane < 3; ++plane) {
        const int divisor = plane == 0 ? 1 : 2;
        const auto row_bytes = std::size_t(width / divisor);
        for (int row = 0; row < height / divisor; ++row, out += row_bytes)
            std::copy_n(frame.data[plane] + std::ptrdiff_t{frame.linesize[plane]} * row, row_bytes, out);
    }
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
    if (layout == PixelLayout::Yuv420) return std::size_t(width);
    const std::size_t bytes = std::size_t(width) * BytesPerPixel(layout);
    return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

struct PictureConverter::Scaler {
    /// Into the layout asked for: from the picture, or from its colours turned into standard range.
    ffmpeg::Scaler context;
    // What the context was made for.
    int source_width = 0;
    int source_height = 0;
    int source_format = AV_PIX_FMT_NONE;
    int source_space = AVCOL_SPC_UNSPECIFIED;
    int source_range = AVCOL_RANGE_UNSPECIFIED;
    int source_transfer = AVCOL_TRC_UNSPECIFIED;
    int source_primaries = AVCOL_PRI_UNSPECIFIED;
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Bgra;
    bool for_encoding = false;
    bool in_bands = false;
    /// The caller's rows, for a conversion by bands.
    ffmpeg::Frame target{av_frame_alloc()};
    /// Rows for the scaler to write into when the caller's cannot take its blocks, top row first.
    std::vector<std::uint8_t> rows;
    /// Of a picture of high dynamic range: the scaler of its samples to the size asked for, those samples,
    /// the turn of their colours and what it makes of them.
    ffmpeg::Scaler to_light;
    ffmpeg::Frame light;
    std::optional<HdrToSdr> to_standard;
    ffmpeg::Frame standard;
    /// The threads that turn the colours of a conversion by bands, one for each processor, as the scaler has;
    /// made for the first such picture and kept.
    std::unique_ptr<RowBands> bands_of_rows;

    bool Fits(const AVFrame& frame, PixelLayout to, int to_width, int to_height, bool encoding,
              bool bands) const {
        return context != nullptr && for_encoding == encoding && in_bands == bands &&
               source_width == frame.width && source_height == frame.height &&
               source_format == frame.format && source_space == frame.colorspace &&
               source_range == frame.color_range && source_transfer == frame.color_trc &&
               source_primaries == frame.color_primaries && width == to_width && height == to_height &&
               layout == to;
    }

    MediaStatus Prepare(const AVFrame& frame, PixelLayout to, int to_width, int to_height, bool encoding,
                        bool bands) {
        if (Fits(frame, to, to_width, to_height, encoding, bands)) return MediaStatus::Ok;
        if (target == nullptr) return MediaStatus::OutOfMemory;
        context.reset();
        to_light.reset();
        to_standard.reset();
        const int flags = kScalerFlags | (encoding ? kEncodingFlags : 0);
        const int chroma_row = frame.format == AV_PIX_FMT_YUV420P ? kMpeg2ChromaRow : kScalerChooses;
        const std::optional<int> to_chroma_row =
            to == PixelLayout::Yuv420 ? std::optional(kMpeg2ChromaRow) : std::nullopt;
        if (const std::optional<HdrSource> hdr = HdrSourceOf(frame)) {
            if (const MediaStatus made = PrepareStandardRange(frame, *hdr, to_width, to_height, flags, bands);
                made != MediaStatus::Ok) {
                return made;
            }
            context = MakeScaler(to_width, to_height, kStandardFormat, to_width, to_height, FormatOf(to),
                                 flags, bands, kScalerChooses, to_chroma_row);
            if (context == nullptr) return MediaStatus::Unsupported;
            if (to == PixelLayout::Yuv420) {
                if (!ffmpeg::SetColourRanges(context.get(), sws_getCoefficients(SWS_CS_ITU601), true, false))
                    return Unprepared();
            }
        } else {
            context = MakeScaler(frame.width, frame.height, frame.format, to_width, to_height, FormatOf(to),
                                 flags, bands, chroma_row, to_chroma_row);
            if (context == nullptr) return MediaStatus::Unsupported;
            if (!SetColours(frame)) return Unprepared();
        }
        source_width = frame.width;
        source_height = frame.height;
        source_format = frame.format;
        source_space = frame.colorspace;
        source_range = frame.color_range;
        source_transfer = frame.color_trc;
        source_primaries = frame.color_primaries;
        width = to_width;
        height = to_height;
        layout = to;
        for_encoding = encoding;
        in_bands = bands;
        return MediaStatus::Ok;
    }

    /// Readies the scaling of a picture of high dynamic range to 4:4:4, its range kept, and the turn of its
    /// colours.
    MediaStatus PrepareStandardRange(const AVFrame& frame, const HdrSource& hdr, int to_width, int to_height,
                                     int flags, bool bands) {
        const int chroma_row = frame.format == AV_PIX_FMT_YUV420P ? kMpeg2ChromaRow : kScalerChooses;
        to_light = MakeScaler(frame.width, frame.height, frame.format, to_width, to_height, kLightFormat,
                              flags, bands, chroma_row, std::nullopt);
        if (to_light == nullptr) return MediaStatus::Unsupported;
        const int* matrix = MatrixOf(frame.colorspace);
        if (!ffmpeg::SetColourRanges(to_light.get(), matrix, hdr.full_range, hdr.full_range)) {
            to_light.reset();
            return MediaStatus::Unsupported;
        }
        light = MakeFrame(kLightFormat, to_width, to_height);
        standard = MakeFrame(kStandardFormat, to_width, to_height);
        if (light == nullptr || standard == nullptr) {
            to_light.reset();
            return MediaStatus::OutOfMemory;
        }
        to_standard.emplace(hdr);
        if (bands && bands_of_rows == nullptr) bands_of_rows = std::make_unique<RowBands>(UsableProcessors());
        return MediaStatus::Ok;
    }

    /// The picture that the context scales: `frame` itself, or its colours turned into standard range.
    MediaStatus Source(const AVFrame& frame, const AVFrame*& source) {
        source = &frame;
        if (!to_standard) return MediaStatus::Ok;
        if (in_bands) {
            if (sws_scale_frame(to_light.get(), light.get(), &frame) < 0) return MediaStatus::Failed;
        } else if (sws_scale(to_light.get(), frame.data, frame.linesize, 0, frame.height, light->data,
                             light->linesize) != light->height) {
            return MediaStatus::Failed;
        }
        const auto convert = [this](int first, int end) {
            for (int row = first; row < end; ++row) {
                to_standard->ConvertRow(
                    {Samples(*light, 0, row), Samples(*light, 1, row), Samples(*light, 2, row)},
                    {Samples(*standard, 0, row), Samples(*standard, 1, row), Samples(*standard, 2, row)},
                    light->width);
            }
        };
        if (in_bands) {
            bands_of_rows->Run(light->height, convert);
        } else {
            convert(0, light->height);
        }
        source = standard.get();
        return MediaStatus::Ok;
    }

    /// A scaler whose colours cannot be set would scale them at the library's own matrix and range: none
    /// is kept.
    MediaStatus Unprepared() {
        context.reset();
        to_light.reset();
        to_standard.reset();
        return MediaStatus::Unsupported;
    }

    /// Sets the source's matrix and range; false where the library takes them not.
    bool SetColours(const AVFrame& frame) {
        int* inverse = nullptr;
        int* table = nullptr;
        int source_full = 0;
        int destination_full = 0;
        int brightness = 0;
        int contrast = 0;
        int saturation = 0;
        if (sws_getColorspaceDetails(context.get(), &inverse, &source_full, &table, &destination_full,
                                     &brightness, &contrast, &saturation) < 0) {
            return true;  // An RGB source has no matrix to set.
        }
        const int* matrix = MatrixOf(frame.colorspace);
        if (frame.color_range != AVCOL_RANGE_UNSPECIFIED) source_full = frame.color_range == AVCOL_RANGE_JPEG;
        return sws_setColorspaceDetails(context.get(), matrix, source_full, matrix, destination_full,
                                        brightness, contrast, saturation) >= 0;
    }
};

std::size_t PictureBytes(PixelLayout layout, std::int32_t width, std::int32_t height) {
    if (height <= 0) return 0;
    const std::size_t bytes = RowBytes(layout, width) * std::size_t(height);
    return layout == PixelLayout::Yuv420 ? bytes + 2 * (bytes / 4) : bytes;
}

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

MediaStatus PictureConverter::Scale(const Picture& picture, PixelLayout layout, int width, int height,
                                    std::span<std::uint8_t> buffer,
                                    const std::array<std::uint8_t*, 4>& planes,
                                    const std::array<int, 4>& strides) {
    const AVFrame* source = nullptr;
    if (const MediaStatus made = scaler_->Source(*picture.Internals()->frame, source);
        made != MediaStatus::Ok)
        return made;
    const AVFrame& frame = *source;
    if (!in_bands_) {
        const int scaled = sws_scale(scaler_->context.get(), frame.data, frame.linesize, 0, frame.height,
                                     planes.data(), strides.data());
        return scaled == height ? MediaStatus::Ok : MediaStatus::Failed;
    }
    // The frame interface is the one that converts by bands. It writes into a frame that has a buffer, and
    // allocates one otherwise: this one stands for the caller's rows, which it does not own.
    AVFrame& into = *scaler_->target;
    into.buf[0] = av_buffer_create(buffer.data(), buffer.size(), KeepBytes, nullptr, 0);
    if (into.buf[0] == nullptr) return MediaStatus::OutOfMemory;
    std::copy(planes.begin(), planes.end(), into.data);
    std::copy(strides.begin(), strides.end(), into.linesize);
    into.width = width;
    into.height = height;
    into.format = FormatOf(layout);
    const int scaled = sws_scale_frame(scaler_->context.get(), &into, &frame);
    av_buffer_unref(&into.buf[0]);
    return scaled < 0 ? MediaStatus::Failed : MediaStatus::Ok;
}

MediaStatus PictureConverter::Convert(const Picture& picture, PixelLayout layout, std::int32_t width,
                                      std::int32_t height, std::span<std::uint8_t> pixels, RowOrder order) {
    if (const MediaStatus prepared = Prepare(picture, layout, width, height); prepared != MediaStatus::Ok)
        return prepared;
    if (layout == PixelLayout::Yuv420) return ConvertPlanar(picture, width, height, pixels);
    const std::size_t row = RowBytes(layout, width);
    if (pixels.size() / row < std::size_t(height)) return MediaStatus::InvalidData;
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
        step = BlockRow(scaled_used);
        scaler_->rows.resize(step * std::size_t(scaled_height) + kScalerBlock);
        target = scaler_->rows.data();
    }
    std::array<std::uint8_t*, 4> planes{target, nullptr, nullptr, nullptr};
    std::array<int, 4> strides{static_cast<int>(step), 0, 0, 0};
    if (direct && order == RowOrder::BottomUp) {
        planes[0] = pixels.data() + row * (height - 1);
        strides[0] = -strides[0];
    }
    if (const MediaStatus scaled = Scale(picture, layout, scaled_width, scaled_height,
                                         direct ? pixels : std::span(scaler_->rows), planes, strides);
        scaled != MediaStatus::Ok) {
        return scaled;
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

MediaStatus PictureConverter::ConvertPlanar(const Picture& picture, std::int32_t width, std::int32_t height,
                                            std::span<std::uint8_t> pixels) {
    if (width % 2 != 0 || height % 2 != 0) return MediaStatus::InvalidData;
    if (pixels.size() < PictureBytes(PixelLayout::Yuv420, width, height)) return MediaStatus::InvalidData;
    const AVFrame& frame = *picture.Internals()->frame;
    const std::int32_t turn = picture.Rotation();
    const int scaled_width = turn % 180 != 0 ? height : width;
    const int scaled_height = turn % 180 != 0 ? width : height;
    if (const MediaStatus prepared = scaler_->Prepare(frame, PixelLayout::Yuv420, scaled_width, scaled_height,
                                                      for_encoding_, in_bands_);
        prepared != MediaStatus::Ok) {
        return prepared;
    }
    const bool to_standard = scaler_->to_standard.has_value();
    if (!to_standard && IsPlanarAsCoded(frame, turn, width, height)) {
        CopyPlanes(frame, width, height, pixels);
        if (const std::optional<LumaWeights> weights = WeightsOtherThan601(frame.colorspace)) {
            const std::size_t luma = std::size_t(width) * std::size_t(height);
            MatrixTo601(*weights).Apply(
                {pixels.data(), pixels.data() + luma, pixels.data() + luma + luma / 4},
                {width, width / 2, width / 2, 0}, width, height);
        }
        return MediaStatus::Ok;
    }
    // The scaler writes whole blocks: it writes planes of its own, which are then copied, turned if need be.
    const std::size_t luma_step = BlockRow(std::size_t(scaled_width));
    const std::size_t chroma_step = BlockRow(std::size_t(scaled_width / 2));
    const std::size_t luma_bytes = luma_step * std::size_t(scaled_height);
    const std::size_t chroma_bytes = chroma_step * std::size_t(scaled_height / 2);
    scaler_->rows.resize(luma_bytes + 2 * chroma_bytes + kScalerBlock);
    std::uint8_t* rows = scaler_->rows.data();
    const std::array<std::uint8_t*, 4> planes{rows, rows + luma_bytes, rows + luma_bytes + chroma_bytes,
                                              nullptr};
    const std::array<int, 4> strides{static_cast<int>(luma_step), static_cast<int>(chroma_step),
                                     static_cast<int>(chroma_step), 0};
    if (const MediaStatus scaled =
            Scale(picture, PixelLayout::Yuv420, scaled_width, scaled_height, scaler_->rows, planes, strides);
        scaled != MediaStatus::Ok) {
        return scaled;
    }
    if (const std::optional<LumaWeights> weights = WeightsOtherThan601(frame.colorspace);
        weights && !to_standard)
        MatrixTo601(*weights).Apply(planes, strides, scaled_width, scaled_height);
    std::size_t at = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const int divisor = plane == 0 ? 1 : 2;
        const int plane_width = width / divisor, plane_height = height / divisor;
        const std::span<std::uint8_t> out = pixels.subspan(at, std::size_t(plane_width) * plane_height);
        CopyTurned(planes[plane], std::size_t(strides[plane]), scaled_width / divisor,
                   scaled_height / divisor, 1, turn, out, std::size_t(plane_width), RowOrder::TopDown);
        at += out.size();
    }
    return MediaStatus::Ok;
}

}  // namespace platform::media
