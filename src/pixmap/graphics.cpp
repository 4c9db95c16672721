/*
 * Draws images, plain colours and runs of partly covered pixels into a pixmap, limited to a clip
 * rectangle that is kept within the pixmap's bounds. DrawImage applies the world scale, rounds to
 * whole pixels and leaves the resampling to StretchPixels, while Clear and BlendRun work on rows
 * in unscaled pixel coordinates, as the clip does. Failures are remembered as the last status, and
 * having nothing to draw because of an empty image or clip counts as Ok.
 */
#include "pixmap/graphics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/errors/qk_x.h"
#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"
#include "pixmap/stretch.h"
#include "pixmap/win_pixmap.h"

namespace {

/// The scaler's filters follow the drawing modes one to one.
InterpolationQuality QualityOf(InterpolationMode mode) {
    if (mode < InterpolationMode::Default || mode > InterpolationMode::HighQualityBicubic)
        return InterpolationQuality::Default;
    // Each quality is numbered one above its mode, so the two enumerations must keep the same
    // order.
    return static_cast<InterpolationQuality>(static_cast<std::int32_t>(mode) + 1);
}

// Clamping comes first because a huge coordinate would not fit the 32-bit result. Halves round
// away from zero: 2.5 becomes 3 and -2.5 becomes -3.
std::int32_t Pixel(double coordinate) {
    constexpr double kLimit = 1 << 30;
    return static_cast<std::int32_t>(std::lround(std::clamp(coordinate, -kLimit, kLimit)));
}

/// Straight-alpha source-over, in floating point as the scaler blends, rounded once.
PixelColor Over(PixelColor above, float opacity, PixelColor below) {
    // `opacity` already contains the alpha of `above`, which is not read again here.
    const float a = opacity;
    // What lies below counts only as far as the upper colour lets it through. White at opacity 0.5
    // over opaque black gives alpha 1 and channels of 127.5, rounded to 128.
    const float below_alpha = below.alpha / 255.0F * (1 - a);
    const float alpha = a + below_alpha;
    // With both colours fully transparent the division below would be by zero.
    if (alpha <= 0) return below;
    const auto channel = [&](std::uint8_t up, std::uint8_t down) {
        // The half is added after the clamp: at most 255.5, which the cast cuts to 255.
        return static_cast<std::uint8_t>(std::clamp((up * a + down * below_alpha) / alpha, 0.0F, 255.0F) +
                                         0.5F);
    };
    return {channel(above.red, below.red), channel(above.green, below.green), channel(above.blue, below.blue),
            static_cast<std::uint8_t>(alpha * 255 + 0.5F)};
}

/// The shape of a parallelogram that the scaler draws: a turn or a mirror of a rectangle.
struct Placement {
    SourceTurn turn;
    PiRect area;
};

int Sign(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// The corners are where the image's top left, top right and bottom left go. The directions of the
// two edges give the turn, and the box around the parallelogram gives the area.
std::optional<Placement> PlacementOf(const std::array<PiFPoint, 3>& corners) {
    const PiFPoint across = corners[1] - corners[0];
    const PiFPoint down = corners[2] - corners[0];
    const int ax = Sign(across.x), ay = Sign(across.y), dx = Sign(down.x), dy = Sign(down.y);

    std::optional<SourceTurn> turn;
    // The zeros are compared exactly, so an edge that slants even slightly gets no placement, and
    // neither does one of zero length.
    if (ay == 0 && dx == 0) {
        if (ax > 0 && dy > 0) turn = SourceTurn::None;
        if (ax < 0 && dy > 0) turn = SourceTurn::MirrorLeftRight;
        if (ax > 0 && dy < 0) turn = SourceTurn::MirrorTopBottom;
        if (ax < 0 && dy < 0) turn = SourceTurn::HalfTurn;
    } else if (ax == 0 && dy == 0) {
        // The image's top edge runs down and its left edge runs to the left, as for (10,0),
        // (10,20), (0,0). The two remaining sign pairs would be a quarter turn plus a mirror and
        // are left without a turn.
        if (ay > 0 && dx < 0) turn = SourceTurn::QuarterClockwise;
        if (ay < 0 && dx > 0) turn = SourceTurn::QuarterCounterClockwise;
    }
    if (!turn) return std::nullopt;

    // The fourth corner is implied by the other three: (0,0), (10,0) and (0,5) give (10,5).
    const PiFPoint far = corners[1] + down;
    const double left = std::min({corners[0].x, corners[1].x, corners[2].x, far.x});
    const double top = std::min({corners[0].y, corners[1].y, corners[2].y, far.y});
    const double right = std::max({corners[0].x, corners[1].x, corners[2].x, far.x});
    const double bottom = std::max({corners[0].y, corners[1].y, corners[2].y, far.y});
    return Placement{*turn, PiRect(Pixel(left), Pixel(top), Pixel(right), Pixel(bottom))};
}

bool IsEmptyPixmap(const PIPixmap& pixmap) { return pixmap.GetWidth() <= 0 || pixmap.GetHeight() <= 0; }

}  // namespace

// Bridges to callers that use exceptions: the status number becomes the error code.
void ThrowIfFailed(GraphicsStatus status) {
    if (status != GraphicsStatus::Ok) QK_X::ThrowQKErr(static_cast<std::int32_t>(status));
}

CachedBitmap::CachedBitmap(std::unique_ptr<PIPixmap> pixels, GraphicsStatus status)
    : pixels_(std::move(pixels)), status_(status) {}

CachedBitmap::~CachedBitmap() = default;

// Never returns null: a failed attempt gives an object without pixels whose status says why, and
// DrawCachedBitmap passes that status on.
std::unique_ptr<CachedBitmap> CachedBitmap::Create(const PIPixmap& source, const PiRect& area,
                                                   const Graphics& target) {
    PiRect inside = area;
    // The area is cut to the source, so the cached picture can be smaller than asked for.
    inside.ClipTo(source.GetBounds());
    if (inside.IsEmpty() || IsEmptyPixmap(target.GetTarget()))
        return std::unique_ptr<CachedBitmap>(new CachedBitmap(nullptr, GraphicsStatus::InvalidParameter));

    // A picture with alpha keeps it, to be blended at each drawing; any other takes the target's own form.
    const int depth = source.BlendsWhenDrawn() ? 32 : target.GetTarget().GetDepth();
    std::unique_ptr<WinPIPixmap> pixels;
    // The constructor reports failure by throwing; any standard exception from it becomes
    // OutOfMemory here, so that it does not reach the caller.
    try {
        pixels = std::make_unique<WinPIPixmap>(kInBitmap, inside.width, inside.height, depth);
    } catch (const std::exception&) {
        return std::unique_ptr<CachedBitmap>(new CachedBitmap(nullptr, GraphicsStatus::OutOfMemory));
    }
    // Both rectangles have the same size, so nothing is scaled.
    StretchPixels(*pixels, source, pixels->GetBounds(), inside);
    return std::unique_ptr<CachedBitmap>(new CachedBitmap(std::move(pixels), GraphicsStatus::Ok));
}

PiSize CachedBitmap::GetSize() const {
    return pixels_ ? PiSize(pixels_->GetWidth(), pixels_->GetHeight()) : PiSize();
}

Graphics::Graphics(PIPixmap& target) : target_(target), clip_(target.GetBounds()) {}

Graphics::~Graphics() = default;

GraphicsStatus Graphics::Record(GraphicsStatus status) {
    Keep(status);
    return status;
}

void Graphics::Keep(GraphicsStatus status) {
    if (status != GraphicsStatus::Ok) last_status_ = status;
}

void Graphics::SetClip(const PiRect& clip) {
    clip_ = clip;
    clip_.ClipTo(target_.GetBounds());
    // An empty rectangle means that nothing may be drawn, whatever ClipTo made of it.
    if (clip.IsEmpty()) clip_ = {};
}

void Graphics::IntersectClip(const PiRect& clip) {
    if (clip.IsEmpty()) {
        clip_ = {};
        return;
    }
    clip_.ClipTo(clip);
}

void Graphics::ResetClip() { clip_ = target_.GetBounds(); }

// Factors accumulate: scaling by 2 and then by 3 draws at 6 times the size until ResetTransform.
void Graphics::ScaleTransform(float x, float y) {
    scale_[0] *= x;
    scale_[1] *= y;
}

void Graphics::ResetTransform() { scale_ = {1, 1}; }

void Graphics::SetInterpolationMode(InterpolationMode mode) {
    // A mode outside the range is refused and the previous one stays in force.
    if (mode < InterpolationMode::Default || mode > InterpolationMode::HighQualityBicubic) {
        Keep(GraphicsStatus::InvalidParameter);
        return;
    }
    interpolation_ = mode;
}

GraphicsStatus Graphics::Clear(std::uint32_t argb) {
    if (clip_.IsEmpty()) return GraphicsStatus::Ok;
    const PixelColor color = UnpackArgb(argb);
    const PixLock lock(target_);

    // Bitmaps whose alpha is not a byte of its own take the colour through their own pixel access.
    const auto* memory = InBitmapStorage(&target_);
    Bitmap* bitmap = memory != nullptr ? memory->GetBitmap() : nullptr;
    if (bitmap != nullptr && HasAlphaChannel(bitmap->GetFormat()) && target_.GetDepth() != 32) {
        // SetPixel counts lines from the top itself, so `y` goes in as it is; the row functions
        // further down need RowOfLine.
        for (std::int32_t y = clip_.Top(); y < clip_.Bottom(); ++y) {
            for (std::int32_t x = clip_.Left(); x < clip_.Right(); ++x) {
                if (const GraphicsStatus set = bitmap->SetPixel(x, y, argb); set != GraphicsStatus::Ok)
                    return Record(set);
            }
        }
        return GraphicsStatus::Ok;
    }
    // One row of colour serves for all lines. It replaces what was there, alpha included, without
    // blending.
    const std::vector<PixelColor> run(clip_.width, color);
    for (std::int32_t y = clip_.Top(); y < clip_.Bottom(); ++y)
        WritePixelRow(target_, target_.RowOfLine(y), clip_.x, run);
    return GraphicsStatus::Ok;
}

GraphicsStatus Graphics::DrawImage(const PIPixmap& image, const PiFRect& to, const PiRect& from) {
    if (IsEmptyPixmap(image) || IsEmptyPixmap(target_) || clip_.IsEmpty()) return GraphicsStatus::Ok;
    // The edges are scaled and rounded, not the width and height, so neighbouring images meet
    // without a gap: at scale 1.5, an image from 0 to 5 ends at pixel 8, and one that starts at 5
    // begins there.
    const PiRect pixels(Pixel(double{to.x} * scale_[0]), Pixel(double{to.y} * scale_[1]),
                        Pixel((double{to.x} + to.width) * scale_[0]),
                        Pixel((double{to.y} + to.height) * scale_[1]));
    // An image with alpha is blended over the target; any other simply replaces the pixels.
    StretchPixels(target_, image, pixels, from,
                  {.quality = QualityOf(interpolation_),
                   .operation = image.BlendsWhenDrawn() ? RasterOperation::Blend : RasterOperation::Copy,
                   .clip = clip_});
    return GraphicsStatus::Ok;
}

GraphicsStatus Graphics::DrawImage(const PIPixmap& image, PiPoint at) {
    const auto width = static_cast<float>(image.GetWidth());
    const auto height = static_cast<float>(image.GetHeight());
    return DrawImage(image, PiFRect({static_cast<float>(at.x), static_cast<float>(at.y)}, {width, height}),
                     image.GetBounds());
}

GraphicsStatus Graphics::DrawImage(const PIPixmap& image, const std::array<PiFPoint, 3>& corners,
                                   const PiRect& from) {
    std::array<PiFPoint, 3> scaled = corners;
    // Scaling comes before the shape is judged, because a negative factor mirrors it: -1 across
    // turns an upright image into MirrorLeftRight.
    for (PiFPoint& corner : scaled) corner = {corner.x * scale_[0], corner.y * scale_[1]};
    const std::optional<Placement> placement = PlacementOf(scaled);
    // Tested before the empty cases, so an unsupported shape is reported even when nothing would
    // be drawn.
    if (!placement) return Record(GraphicsStatus::NotImplemented);
    if (IsEmptyPixmap(image) || IsEmptyPixmap(target_) || clip_.IsEmpty()) return GraphicsStatus::Ok;
    StretchPixels(target_, image, placement->area, from,
                  {.quality = QualityOf(interpolation_),
                   .operation = image.BlendsWhenDrawn() ? RasterOperation::Blend : RasterOperation::Copy,
                   .turn = placement->turn,
                   .clip = clip_});
    return GraphicsStatus::Ok;
}

GraphicsStatus Graphics::DrawCachedBitmap(const CachedBitmap& cached, std::int32_t x, std::int32_t y) {
    const PIPixmap* pixels = cached.GetPixels();
    if (pixels == nullptr) return Record(cached.GetLastStatus());
    // Cached pixels are drawn at their own size, which a scaled world would change.
    if (scale_ != std::array<float, 2>{1, 1}) return Record(GraphicsStatus::WrongState);
    return DrawImage(*pixels, PiPoint{x, y});
}

GraphicsStatus Graphics::BlendRun(std::int32_t x, std::int32_t y, std::span<const PixelColor> colors,
                                  std::span<const std::uint8_t> coverage) {
    // Empty `coverage` means full coverage for the whole run; otherwise there must be a value for
    // each colour, and surplus values are ignored.
    if (!coverage.empty() && coverage.size() < colors.size()) return Record(GraphicsStatus::InvalidParameter);
    if (y < clip_.Top() || y >= clip_.Bottom()) return GraphicsStatus::Ok;
    // Cuts the run to the clip. With `x` = -3, 10 colours and a clip from 0, pixels 0 to 6 remain.
    // The sum is 64 bits wide because `x` plus the length may exceed 32 bits.
    const std::int64_t first = std::max<std::int64_t>(x, clip_.Left());
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{x} + std::ssize(colors), clip_.Right());
    if (first >= end) return GraphicsStatus::Ok;

    const PixLock lock(target_);
    std::vector<PixelColor> present(end - first);
    const std::int32_t row = target_.RowOfLine(y);
    ReadPixelRow(target_, row, static_cast<std::int32_t>(first), present);
    for (std::size_t i = 0; i < present.size(); ++i) {
        // Leads back to the caller's arrays: in that example the first visible pixel takes entry
        // 3.
        const std::size_t at = first - x + i;
        const float weight = coverage.empty() ? 1.0F : coverage[at] / 255.0F;
        // Alpha and coverage multiply: 128 and 128 give about 0.25.
        const float opacity = colors[at].alpha / 255.0F * weight;
        if (opacity > 0) present[i] = Over(colors[at], opacity, present[i]);
    }
    WritePixelRow(target_, row, static_cast<std::int32_t>(first), present);
    return GraphicsStatus::Ok;
}

PIPixmap* Graphics::GetHDC() {
    // The target is lent out once at a time; a second request before ReleaseHDC gets null and
    // ObjectBusy.
    if (device_out_) {
        Keep(GraphicsStatus::ObjectBusy);
        return nullptr;
    }
    device_out_ = true;
    return &target_;
}

void Graphics::ReleaseHDC(PIPixmap* device) {
    // Any other pointer, null included, is ignored and the target still counts as lent out.
    if (device == &target_) device_out_ = false;
}
