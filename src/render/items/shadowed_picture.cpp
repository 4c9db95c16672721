#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/os/cancel_request.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/values/picture_fit.h"
#include "model/menus/values/shadow_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/graphics.h"
#include "pixmap/pixel_color.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/cache_item.h"
#include "render/items/shadow_info.h"
#include "render/items/video_frames.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "schema/deduva/stream_ref.h"
#include "schema/menu_core/alpha_mask.h"

namespace DidedCompositor {
namespace {

/// A picture that is copied row by row keeps its lines; anything else goes through the scaler.
std::unique_ptr<WinPIPixmap> ThirtyTwoBits(const WinPIPixmap& frame, std::int32_t width,
                                           std::int32_t height) {
    auto source = std::make_unique<WinPIPixmap>(kInBitmap, width, height, 32);
    if (width < 1 || height < 1) return source;
    if (frame.GetDepth() == 24 && frame.GetBounds() == source->GetBounds()) {
        // Each pixel as it is, opaque: what the scaler's copy gives, without its arithmetic.
        const PixLock from(frame);
        const PixLock to(*source);
        for (std::int32_t y = 0; y < height; ++y) {
            cancel_request::Poll();
            const std::uint8_t* in = frame.GetConstScanLine(frame.RowOfLine(y));
            std::uint8_t* out = source->GetScanLine(source->RowOfLine(y));
            for (std::int32_t x = 0; x < width; ++x) StoreBgra(out + 4 * x, LoadBgr(in + 3 * x));
        }
        return source;
    }
    source->StretchBits(frame, source->GetBounds(), frame.GetBounds());
    return source;
}

/// Every pixel of a 24-bit picture in `color`.
void FillRows(PIPixmap& picture, PixelColor color) {
    const PixLock lock(picture);
    std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(picture.GetWidth()));
    for (std::size_t x = 0; x < line.size(); x += 3) StoreBgr(&line[x], color);
    for (std::int32_t row = 0; row < picture.GetHeight(); ++row) {
        std::memcpy(picture.GetScanLine(row), line.data(), line.size());
    }
}

/// The lines of one picture into another of the same size and depth, whatever order each keeps them in.
void CopyRows(const PIPixmap& from, PIPixmap& to) {
    const PixLock reading(from);
    const PixLock writing(to);
    const std::size_t bytes = static_cast<std::size_t>(from.GetWidth()) * from.GetDepth() / 8;
    for (std::int32_t y = 0; y < from.GetHeight(); ++y) {
        std::memcpy(to.GetScanLine(to.RowOfLine(y)), from.GetConstScanLine(from.RowOfLine(y)), bytes);
    }
}

/// Pixel `step` x, `step` y of the frame at x, y, by picture line whatever order either keeps its rows in. A
/// template's shape may be a frame of 8192 rows, so a cancel is heard row by row.
std::unique_ptr<WinPIPixmap> EveryNthPixel(const WinPIPixmap& frame, std::int32_t width, std::int32_t height,
                                           std::int32_t step) {
    auto source = std::make_unique<WinPIPixmap>(kInBitmap, width, height, 32);
    const PixLock to(*source);
    const PixLock from(frame);
    for (std::int32_t y = 0; y < height; ++y) {
        cancel_request::Poll();
        for (std::int32_t x = 0; x < width; ++x) {
            source->SetRGBA(source->RowOfLine(y), x, frame.GetRGBA(frame.RowOfLine(step * y), step * x));
        }
    }
    return source;
}

/// The alpha of the shadow of `picture`, pixel by pixel: its own alpha times `share`, truncated.
std::vector<std::uint8_t> ShadeOf(const WinPIPixmap& picture, float share) {
    const std::int32_t width = picture.GetWidth();
    std::vector<std::uint8_t> shade(static_cast<std::size_t>(width) * picture.GetHeight());
    const PixLock lock(picture);
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            shade[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(std::trunc(picture.GetRGBA(picture.RowOfLine(y), x).alpha * share));
        }
    }
    return shade;
}

/// The alpha of copies of `shade` laid over each other at `offsets` on a clear canvas of `canvas` pixels.
/// All copies have the one colour of the shadow, which blending therefore keeps: only alpha adds up, as the
/// scaler blends it, copy by copy and rounded each time.
std::vector<std::uint8_t> AccumulatedAlpha(const std::vector<std::uint8_t>& shade, PiSize size, PiSize canvas,
                                           const std::vector<PiPoint>& offsets) {
    constexpr float kFull = 255;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(canvas.width) * canvas.height);
    for (const PiPoint offset : offsets) {
        const std::int32_t first_x = std::max(0, -offset.x);
        const std::int32_t end_x = std::min(size.width, canvas.width - offset.x);
        for (std::int32_t y = std::max(0, -offset.y); y < std::min(size.height, canvas.height - offset.y);
             ++y) {
            const std::uint8_t* above = &shade[static_cast<std::size_t>(y) * size.width];
            std::uint8_t* below = &alpha[static_cast<std::size_t>(y + offset.y) * canvas.width + offset.x];
            for (std::int32_t x = first_x; x < end_x; ++x) {
                const float a = above[x];
                if (a < 0.5F) continue;
                const float sum = a + below[x] * std::max(0.0F, 1 - a / kFull);
                below[x] = static_cast<std::uint8_t>(std::clamp(sum, 0.0F, kFull) + 0.5F);
            }
        }
    }
    return alpha;
}

/// The shadow's colour wherever `alpha` shows, clear elsewhere.
void PaintShadow(WinPIPixmap& canvas, const std::vector<std::uint8_t>& alpha, PixelColor color) {
    const PixLock lock(canvas);
    const std::int32_t width = canvas.GetWidth();
    for (std::int32_t y = 0; y < canvas.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t shown = alpha[static_cast<std::size_t>(y) * width + x];
            if (shown != 0) canvas.SetRGBA(canvas.RowOfLine(y), x, color.WithAlpha(shown));
        }
    }
}

void RequireFrameDepth(const WinPIPixmap& frame) {
    const int depth = frame.GetDepth();
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

}  // namespace

bool CacheItem::SourceFromFrame(CompositorCache& cache) {
    if (!GetMenuItem().IsValid() || cache.GetFrame() == nullptr) return false;
    const WinPIPixmap& frame = *cache.GetFrame();
    RequireFrameDepth(frame);
    const std::int32_t width = frame.GetWidth();
    const std::int32_t height = frame.GetHeight();
    if (frame.GetDepth() != 32) {
        cache.SetSource(ThirtyTwoBits(frame, width, height));
        return true;
    }
    cache.SetSource(EveryNthPixel(frame, width, height, 1));
    return true;
}

bool CacheItem::SourceFromFrameHalf(CompositorCache& cache) {
    if (!GetMenuItem().IsValid() || cache.GetFrame() == nullptr) return false;
    const WinPIPixmap& frame = *cache.GetFrame();
    RequireFrameDepth(frame);
    const std::int32_t width = frame.GetWidth() / 2;
    const std::int32_t height = frame.GetHeight() / 2;
    if (frame.GetDepth() != 32) {
        cache.SetSource(ThirtyTwoBits(frame, width, height));
        return true;
    }
    cache.SetSource(EveryNthPixel(frame, width, height, 2));
    return true;
}

bool CacheItem::MakeShadowedScaled(CompositorCache& cache, const std::optional<PiRect>& rect) {
    if (!GetMenuItem().IsValid()) return false;
    if (GetIndex() == 0 || !GetShadowOn()) {
        // Without a shadow the picture lies on its layer, wherever an earlier shadow had put it.
        SetCachePoint({});
        PrepareScaled(cache, rect);
        return true;
    }
    const PiRect place = rect ? *rect : ToWholePixels(GetLayerRect());
    cache.DropScaled();
    PIPixmap* target = GetCompositor().GetPixmapContext().GetPixmap();
    if (!cache.HasSource() || place.width < 1 || place.height < 1 || target == nullptr) return true;
    if (InBitmapStorage(target) == nullptr) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    ShadowInfo shadow(GetMenuItem(), GetCompositor().GetDefaultShadow(), GetCompositor().GetDestWidth(),
                      GetCompositor().GetDestHeight(), GetMinimumSize());
    shadow.SetRect({PiPoint{place.x + 1, place.y + 2}, place.GetSize()});
    const double blur = shadow.GetBlur();
    const auto b = static_cast<std::int32_t>(blur);
    // The canvas holds the blurred shadow and the picture, which a small blur leaves outside the former;
    // in coordinates of the picture's own corner.
    PiRect canvas_area(PiPoint{1 - b, 2 - b}, PiSize(place.width + 2 * b, place.height + 2 * b));
    canvas_area.Unite(PiRect(PiPoint{}, place.GetSize()));

    WinPIPixmap base(kInBitmap, place.width, place.height, 32);
    {
        Graphics graphics(base);
        ThrowIfFailed(graphics.DrawImage(
            *cache.GetSource(), PiFRect(gt::Point<float>{}, gt::Size<float>(place.width, place.height)),
            cache.GetSource()->GetBounds()));
    }
    const std::int32_t copies = 2 * b + 15;
    const auto share = static_cast<float>(shadow.GetOpacity() / copies);
    const std::vector<std::uint8_t> shade = ShadeOf(base, share);

    // The copies, each jittered by the table, a fraction of the opacity each.
    std::vector<PiPoint> offsets;
    const auto& table = ShadowJitter();
    std::size_t k = 0;
    const auto next = [&] {
        k = (k + 1) % table.size();
        return table[k];
    };
    for (std::int32_t copy = 0; copy < copies; ++copy) {
        const double radius = blur * next() * 3.051850947599719e-05;
        const double angle = next() * 0.00019175345567263243;
        offsets.push_back({1 - canvas_area.x + static_cast<std::int32_t>(std::cos(angle) * radius),
                           2 - canvas_area.y + static_cast<std::int32_t>(std::sin(angle) * radius)});
    }
    WinPIPixmap full(kInBitmap, canvas_area.width, canvas_area.height, 32);
    PaintShadow(full, AccumulatedAlpha(shade, place.GetSize(), canvas_area.GetSize(), offsets),
                {shadow.GetRed(), shadow.GetGreen(), shadow.GetBlue()});
    if (GetCacheMergeMode()) {
        Graphics graphics(full);
        ThrowIfFailed(graphics.DrawImage(base, PiPoint{-canvas_area.x, -canvas_area.y}));
    }
    if (!GetCacheMergeMode()) {
        // From the first to the last pixel that shows, the picture replaces the shadow.
        const PixLock to(full);
        const PixLock from(base);
        for (std::int32_t y = 0; y < place.height; ++y) {
            std::int32_t first = 0;
            std::int32_t last = place.width - 1;
            while (first < place.width && base.GetRGBA(y, first).alpha == 0) ++first;
            while (last >= first && base.GetRGBA(y, last).alpha == 0) --last;
            for (std::int32_t x = first; x <= last; ++x) {
                full.SetRGBA(y - canvas_area.y, x - canvas_area.x, base.GetRGBA(y, x));
            }
        }
    }
    cache.AdoptScaled(full, full.GetBounds(), *target);
    SetCachePoint(canvas_area.GetOrigin());
    SetCacheRect({place.GetOrigin() + canvas_area.GetOrigin(), canvas_area.GetSize()});
    return true;
}

}  // namespace DidedCompositor

namespace DidedCompositor {

void CacheItem::NotifyMainCache(CompositorCache& cache, ECR_Message message) {
    if (message == kRebuildScaledCaches && cache.HasSource() && !cache.HasScaled()) {
        UpdateLayerRects();
        MakeShadowedScaled(cache);
    } else if (message == kSizeChanged && cache.HasSource() && cache.HasScaled()) {
        cache.DropScaled();
    }
}

namespace {

/// An 8-bit picture whose colour table is the greys, entry i being (i, i, i).
std::unique_ptr<WinPIPixmap> GreyPixmap(std::int32_t width, std::int32_t height) {
    auto grey = std::make_unique<WinPIPixmap>(width, height, 8);
    for (int level = 0; level <= 255; ++level) {
        const auto value = static_cast<std::uint8_t>(level);
        grey->SetColorTableEntry(value, {value, value, value});
    }
    return grey;
}

/// The alpha of each pixel of `mask`, by picture position; a picture without alpha is opaque.
std::unique_ptr<WinPIPixmap> AlphaOf(const PIPixmap& mask) {
    const std::int32_t width = mask.GetWidth();
    const std::int32_t height = mask.GetHeight();
    auto alpha = GreyPixmap(width, height);
    const PixLock from(mask);
    const PixLock to(*alpha);
    const bool has_alpha = mask.HasAlpha();
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t row = mask.RowOfLine(y);
        const std::int32_t out = alpha->RowOfLine(y);
        for (std::int32_t x = 0; x < width; ++x) {
            alpha->SetIndex(out, x, has_alpha ? mask.GetRGBA(row, x).alpha : PixelColor::kOpaque);
        }
    }
    return alpha;
}

bool IsWideMenu(const MenuCompositor& compositor) {
    const MenuCore::MenuEditor& menu = compositor.GetMenuEditor();
    return menu.IsValid() && menu.GetAspectRatio() == eAspectRatioType::Wide;
}

}  // namespace

bool CacheItem::LoadFrame(const std::string& sf_name, std::uint32_t stream_id, double time,
                          CompositorCache& cache) {
    if (!GetMenuItem().IsValid()) return false;
    if (cache.GetFrame() == nullptr) cache.ResetFrame();
    const ZREditor& root = GetPGC().GetZREditor();
    if (GetIndex() != 0) {
        DecodeVideoFrame(root, sf_name, stream_id, time, *cache.GetFrame(), nullptr, false);
        return true;
    }
    // Every page of a menu fits the same background into the same size.
    const PiRect layer = ToWholePixels(GetLayerRect());
    const ZREditorMacros::HeldStills::Fit fit{layer.width, layer.height, IsWideMenu(GetCompositor())};
    if (CopyFittedFrame(root, sf_name, stream_id, time, fit, *cache.GetFrame())) return true;
    DecodeVideoFrame(root, sf_name, stream_id, time, *cache.GetFrame(), nullptr, false);
    FitBackgroundFrame(cache);
    const WinPIPixmap* fitted = cache.GetFrame();
    if (fitted != nullptr && fitted->GetWidth() == fit.width && fitted->GetHeight() == fit.height)
        HoldFittedFrame(root, sf_name, stream_id, time, fit, *fitted);
    return true;
}

bool CacheItem::LoadImageLayerFrame(CompositorCache& cache) {
    if (!GetMenuItem().IsValid()) return false;
    const StreamRefEditor stream = GetMenuItem().GetImageLayer().GetStreamRef();
    // An image layer that names no medium has no picture yet.
    if (stream.GetSFRef().empty()) return false;
    return LoadFrame(stream.GetSFRef(), stream.GetStreamID(), GetMenuItem().GetThumbLayer().GetStreamPos(),
                     cache);
}

bool CacheItem::RefreshImageCache(CompositorCache& cache) {
    if (!GetMenuItem().IsValid()) return false;
    cache.Clear();
    if (!LoadImageLayerFrame(cache)) return false;
    SourceFromFrame(cache);
    cache.ResetFrame();
    MakeShadowedScaled(cache);
    return true;
}

bool CacheItem::LoadAlphaMask(const MenuCore::AlphaMaskEditor& mask, CompositorCache& cache) {
    if (!GetMenuItem().IsValid() || !mask.IsValid()) return false;
    cache.ResetAlpha();
    const StreamRefEditor stream = mask.GetStreamRef();
    WinPIPixmap decoded;
    DecodeVideoFrame(GetPGC().GetZREditor(), stream.GetSFRef(), stream.GetStreamID(), 0, decoded, nullptr,
                     false);
    cache.SetAlpha(AlphaOf(decoded));
    return true;
}

void CacheItem::FitBackgroundFrame(CompositorCache& cache) {
    const PiRect layer = ToWholePixels(GetLayerRect());
    const std::int32_t width = layer.width;
    const std::int32_t height = layer.height;
    const WinPIPixmap* frame = cache.GetFrame();
    // A layer or frame under a pixel has nothing to fit.
    if (width < 1 || height < 1 || !cache.HasFrame()) return;
    const std::int32_t frame_width = frame->GetWidth();
    const std::int32_t frame_height = frame->GetHeight();

    WinPIPixmap canvas(kInBitmap, width, height, 24);
    // The bands beside a picture of another shape are black, as a television shows them.
    FillRows(canvas, {0, 0, 0});
    if (frame_width == frame_size::kCroppedWidth && frame_height == height) {
        // A 704-wide frame keeps its pixels, centred between the bars of 8 pixels.
        canvas.StretchBits(*frame, PiRect(PiPoint{8, 0}, PiSize(frame_width, frame_height)),
                           frame->GetBounds());
    } else {
        const PiRect to = FitMenuPicture(PiSize(frame_width, frame_height), PiSize(width, height),
                                         IsWideMenu(GetCompositor()) ? kWideShownShape : kStandardShownShape);
        canvas.StretchBitsInterpolated(*frame, to, frame->GetBounds(), PIPixmap::PITransferMode::Copy,
                                       InterpolationQuality::HighQualityBicubic);
    }
    auto fitted = std::make_unique<WinPIPixmap>(width, height, 24);
    CopyRows(canvas, *fitted);
    cache.SetFrame(std::move(fitted));
}

}  // namespace DidedCompositor
