/*
 * Takes uncompressed RGB frames from the graph and paints the newest one on request.
 * CheckInputType and InputConnected settle the frame's size, depth and row order, Render then
 * stores each sample, and GetRenderedPicture turns the stored rows into top-first BGRA with the
 * alpha bitmap blended over them. One mutex guards the frame, window and mixing state, so the
 * setters can run beside the stream. The mixing renderers and the plain one differ here only in
 * the class id that they pass down.
 */
#include "decoders/filters/video_renderers.h"

#include <algorithm>
#include <cmath>

#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {
namespace {

constexpr std::uint8_t kOpaque = 255;

// One pixel of the frame, as blue, green, red and alpha.
std::array<std::uint8_t, 4> FramePixel(const std::uint8_t* row, std::int32_t x, std::uint16_t bits) {
    // CheckInputType lets in only 24 and 32 bits, so the step is 3 or 4 bytes. The fourth byte of
    // a 32-bit pixel is ignored and the result is always opaque.
    const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * (bits / 8);
    return {pixel[0], pixel[1], pixel[2], kOpaque};
}

// Adding 127 before the division rounds to the nearest value: 100 under 200 at alpha 128 gives
// (12700 + 25600 + 127) / 255 = 150. Alpha must not exceed 255, or 255 - alpha wraps round.
std::uint8_t Blend(std::uint8_t under, std::uint8_t over, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

// Lays `bitmap` over `picture` (BGRA, top row first) in its destination, the nearest bitmap pixel for each.
void BlendBitmap(RenderedPicture& picture, const AlphaBitmap& bitmap) {
    const auto to_pixels = [](float fraction, std::int32_t size) {
        return static_cast<std::int32_t>(std::lround(static_cast<double>(fraction) * size));
    };
    // The destination is given in fractions of the picture: 0.25 of a width of 720 is column 180.
    // Edges may fall outside the picture.
    const std::int32_t left = to_pixels(bitmap.destination.left, picture.width);
    const std::int32_t top = to_pixels(bitmap.destination.top, picture.height);
    const std::int32_t right = to_pixels(bitmap.destination.right, picture.width);
    const std::int32_t bottom = to_pixels(bitmap.destination.bottom, picture.height);
    // A narrow destination can round to no pixels at all, and the scaling below divides by these
    // differences.
    if (right <= left || bottom <= top) return;
    const auto global_alpha =
        static_cast<std::uint32_t>(std::clamp(bitmap.alpha, 0.0f, 1.0f) * 255.0f + 0.5f);

    // Only rows inside the picture are visited, but y - top still counts from the unclipped edge,
    // so a bitmap that starts above the picture loses its upper part instead of shifting down.
    for (std::int32_t y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
        // Scales in 64 bits and rounds down: over 100 rows, a bitmap of 50 gives row 0 for the
        // first and 49 for the last, so the index stays below the height.
        std::int32_t by =
            static_cast<std::int32_t>(static_cast<std::int64_t>(y - top) * bitmap.height / (bottom - top));
        if (!bitmap.topRowFirst) by = bitmap.height - 1 - by;
        const std::uint8_t* source_row =
            bitmap.pixels.data() + static_cast<std::size_t>(by) * bitmap.width * 4;
        std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * 4;
        for (std::int32_t x = std::max(left, 0); x < std::min(right, picture.width); ++x) {
            const auto bx = static_cast<std::int32_t>(static_cast<std::int64_t>(x - left) * bitmap.width /
                                                      (right - left));
            const std::uint8_t* over = source_row + static_cast<std::size_t>(bx) * 4;
            // The pixel's own alpha is scaled by the bitmap's: 128 with a global alpha of 128
            // gives 64.
            const std::uint32_t alpha = over[3] * global_alpha / 255;
            std::uint8_t* under = row + static_cast<std::size_t>(x) * 4;
            for (int channel = 0; channel < 3; ++channel)
                under[channel] = Blend(under[channel], over[channel], alpha);
        }
    }
}

}  // namespace

VideoRendererBase::VideoRendererBase(const Guid& class_id) : RendererFilter(class_id, u"VMR Input0") {
    // Until SetStreamAlpha changes it, a stream reports full opacity.
    stream_alpha_.fill(1.0f);
}

VideoMixingRenderer9::VideoMixingRenderer9() : MixingRenderer(Classes::kVideoMixingRenderer9) {}
VideoMixingRenderer7::VideoMixingRenderer7() : MixingRenderer(Classes::kVideoMixingRenderer7) {}
VideoRenderer::VideoRenderer() : VideoRendererBase(Classes::kVideoRenderer) {}

Status VideoRendererBase::CheckInputType(const MediaType& type) const {
    if (type.majorType != MediaTypes::kVideo) return kTypeNotAccepted;
    // Any other subtype gives 0, which the test below refuses. The header must then agree with the
    // subtype on the depth. A negative height passes, as it marks rows stored top first.
    const std::uint16_t bits = type.subtype == Subtypes::kRGB32   ? 32
                               : type.subtype == Subtypes::kRGB24 ? 24
                                                                  : 0;
    const auto header = FindBitmapHeader(type);
    if (!bits || !header || header->bitCount != bits || header->width <= 0 || header->height == 0 ||
        header->compression != BitmapInfoHeader::kCompressionRGB)
        return kTypeNotAccepted;
    return kOk;
}

void VideoRendererBase::InputConnected(const MediaType& type) {
    // The header is used without a test, so the type must be one that CheckInputType has accepted.
    const auto header = FindBitmapHeader(type);
    std::lock_guard lock(mutex_);
    width_ = header->width;
    // A height of -480 means 480 rows, top first; a positive one means bottom first.
    height_ = std::abs(header->height);
    bits_ = header->bitCount;
    bottom_up_ = header->height > 0;
    time_per_frame_ = ToSeconds(AverageTimePerFrame(type).value_or(0));
    // Rows of an earlier connection would be read with the new size and depth, so they are dropped
    // together with whatever was to fill them.
    frame_.clear();
    pending_.reset();
    has_frame_ = false;
}

void VideoRendererBase::Render(MediaSample& sample) {
    const std::size_t needed = static_cast<std::size_t>(BitmapRowBytes(width_, bits_)) * height_;
    // GetRenderedPicture reads this many bytes without checking again, so a shorter sample is
    // passed over and the earlier frame stays.
    if (sample.GetActualDataLength() < needed) return;
    std::lock_guard lock(mutex_);
    // The frame is made when it is painted, if ever.
    pending_ = sample.TakePending();
    sample.ExchangeBuffer(frame_);
    has_frame_ = true;
}

Status VideoRendererBase::Run(ReferenceTime stream_start) {
    {
        // The lock ends before the base runs, because Render takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        if (auto_show_) visible_ = true;
    }
    return RendererFilter::Run(stream_start);
}

Status VideoRendererBase::GetRenderedPicture(RenderedPicture& picture) {
    // Comes before the lock: a sample rendered from within this call would otherwise deadlock in
    // Render.
    PresentDue();
    std::lock_guard lock(mutex_);
    picture = {};
    // Set before the frame is looked for, so a caller that gets kFalse still learns the area, with
    // no pixels.
    picture.destination = destination_.value_or(window_);
    if (!has_frame_) return kFalse;
    if (pending_) {
        // Moving the pointer out empties pending_, so the rows are filled once and later paints
        // reuse frame_.
        const std::shared_ptr<const PendingData> pending = std::move(pending_);
        pending->Fill({frame_.data(), static_cast<std::size_t>(BitmapRowBytes(width_, bits_)) * height_});
    }
    picture.width = width_;
    picture.height = height_;
    picture.pixels.resize(static_cast<std::size_t>(width_) * height_ * 4);
    const std::size_t row_bytes = BitmapRowBytes(width_, bits_);
    for (std::int32_t y = 0; y < height_; ++y) {
        // With 480 rows stored bottom first, output row 0 comes from stored row 479.
        const std::int32_t source_row = bottom_up_ ? height_ - 1 - y : y;
        const std::uint8_t* row = frame_.data() + row_bytes * static_cast<std::size_t>(source_row);
        std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * width_ * 4;
        for (std::int32_t x = 0; x < width_; ++x) {
            const auto pixel = FramePixel(row, x, bits_);
            std::copy(pixel.begin(), pixel.end(), out + static_cast<std::size_t>(x) * 4);
        }
    }
    if (bitmap_) BlendBitmap(picture, *bitmap_);
    return kOk;
}

Status VideoRendererBase::SetOwner(WindowHandle owner) {
    std::lock_guard lock(mutex_);
    owner_ = owner;
    return kOk;
}

Status VideoRendererBase::GetOwner(WindowHandle& owner) {
    std::lock_guard lock(mutex_);
    owner = owner_;
    return kOk;
}

Status VideoRendererBase::SetWindowStyle(std::int32_t style) {
    std::lock_guard lock(mutex_);
    style_ = style;
    return kOk;
}

Status VideoRendererBase::SetMessageDrain(WindowHandle drain) {
    std::lock_guard lock(mutex_);
    drain_ = drain;
    return kOk;
}

Status VideoRendererBase::SetBackgroundPalette(bool on) {
    std::lock_guard lock(mutex_);
    background_palette_ = on;
    return kOk;
}

Status VideoRendererBase::SetVisible(bool visible) {
    std::lock_guard lock(mutex_);
    visible_ = visible;
    return kOk;
}

Status VideoRendererBase::GetVisible(bool& visible) {
    std::lock_guard lock(mutex_);
    visible = visible_;
    return kOk;
}

Status VideoRendererBase::SetAutoShow(bool on) {
    std::lock_guard lock(mutex_);
    auto_show_ = on;
    return kOk;
}

Status VideoRendererBase::GetAutoShow(bool& on) {
    std::lock_guard lock(mutex_);
    on = auto_show_;
    return kOk;
}

Status VideoRendererBase::SetWindowPosition(const PixelRect& position) {
    // An empty window is allowed here, whereas SetDestinationPosition refuses an empty area.
    if (position.width < 0 || position.height < 0) return kInvalidArgument;
    std::lock_guard lock(mutex_);
    window_ = position;
    return kOk;
}

Status VideoRendererBase::GetWindowPosition(PixelRect& position) {
    std::lock_guard lock(mutex_);
    position = window_;
    return kOk;
}

Status VideoRendererBase::GetAvgTimePerFrame(double& seconds) {
    std::lock_guard lock(mutex_);
    // Written even when unconnected, where it is still the last connection's value, or 0 before
    // the first.
    seconds = time_per_frame_;
    return Input().IsConnected() ? kOk : kNotConnected;
}

Status VideoRendererBase::GetVideoSize(std::int32_t& width, std::int32_t& height) {
    std::lock_guard lock(mutex_);
    width = width_;
    height = height_;
    return Input().IsConnected() ? kOk : kNotConnected;
}

Status VideoRendererBase::SetDestinationPosition(const PixelRect& position) {
    if (position.width <= 0 || position.height <= 0) return kInvalidArgument;
    std::lock_guard lock(mutex_);
    destination_ = position;
    return kOk;
}

Status VideoRendererBase::GetDestinationPosition(PixelRect& position) {
    std::lock_guard lock(mutex_);
    position = destination_.value_or(window_);
    return kOk;
}

Status VideoRendererBase::SetStreams(std::uint32_t streams) {
    // The upper limit is the size of stream_alpha_, which is indexed by stream number.
    if (streams == 0 || streams > kMaxStreams) return kInvalidArgument;
    std::lock_guard lock(mutex_);
    streams_ = streams;
    return kOk;
}

Status VideoRendererBase::GetStreams(std::uint32_t& streams) const {
    std::lock_guard lock(mutex_);
    streams = streams_;
    return kOk;
}

Status VideoRendererBase::SetStreamAlpha(std::uint32_t stream, float alpha) {
    std::lock_guard lock(mutex_);
    if (streams_ == 0) return kWrongState;  // not mixing
    // The range test is negated so that a NaN is refused as well.
    if (stream >= streams_ || !(alpha >= 0.0f && alpha <= 1.0f)) return kInvalidArgument;
    stream_alpha_[stream] = alpha;
    return kOk;
}

Status VideoRendererBase::GetStreamAlpha(std::uint32_t stream, float& alpha) const {
    std::lock_guard lock(mutex_);
    if (streams_ == 0) return kWrongState;
    if (stream >= streams_) return kInvalidArgument;
    alpha = stream_alpha_[stream];
    return kOk;
}

Status VideoRendererBase::SetBitmap(const AlphaBitmap& bitmap) {
    std::lock_guard lock(mutex_);
    // Tested first, so a call that only removes the bitmap needs no valid size or pixels.
    if (bitmap.flags & AlphaBitmap::kDisable) {
        bitmap_.reset();
        return kOk;
    }
    const auto& area = bitmap.destination;
    // BlendBitmap indexes the pixels without bounds checks and relies on this exact size: 16 by 8
    // needs 512 bytes. A refused bitmap leaves the earlier one in place.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 4 ||
        !(area.left < area.right && area.top < area.bottom))
        return kInvalidArgument;
    bitmap_ = bitmap;
    return kOk;
}

Status VideoRendererBase::GetBitmap(AlphaBitmap& bitmap) const {
    std::lock_guard lock(mutex_);
    if (!bitmap_) return kFalse;
    bitmap = *bitmap_;
    return kOk;
}

}  // namespace DirectShow
