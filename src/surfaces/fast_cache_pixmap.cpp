#include "surfaces/fast_cache_pixmap.h"

#include <array>
#include <cstring>

#include "core/errors/qk_x.h"
#include "pixmap/graphics.h"
#include "pixmap/pixel_color.h"
#include "pixmap/win_pixmap.h"

namespace {

/// Converts `source` for the drawing context of `target`, which is held only meanwhile.
std::unique_ptr<CachedBitmap> CacheFor(const PIPixmap& source, const PiRect& area, WinPIPixmap& target) {
    const GraphicsUse graphics(target);
    return CachedBitmap::Create(source, area, *graphics);
}

/// Whether every pixel is a 32-bit one at full alpha.
bool AllOpaque(const PIPixmap* pixels) {
    if (pixels == nullptr || pixels->GetDepth() != 32) return false;
    const PixLock lock(*pixels);
    const std::size_t width = static_cast<std::size_t>(pixels->GetWidth());
    for (std::int32_t row = 0; row < pixels->GetHeight(); ++row) {
        const std::uint8_t* line = pixels->GetConstScanLine(row);
        for (std::size_t x = 0; x < width; ++x) {
            if (line[4 * x + kAlphaByte] != PixelColor::kOpaque) return false;
        }
    }
    return true;
}

/// Copies the rows of `pixels`, which lie with their top left corner at `at`, into `target` inside `clip`.
void CopyRows(const PIPixmap& pixels, PiPoint at, PIPixmap& target, const PiRect& clip) {
    PiRect area(at, PiSize(pixels.GetWidth(), pixels.GetHeight()));
    area.ClipTo(clip);
    if (area.IsEmpty()) return;
    const PixLock from(pixels);
    const PixLock to(target);
    for (std::int32_t y = area.y; y < area.Bottom(); ++y) {
        const std::uint8_t* source =
            pixels.GetConstScanLine(pixels.RowOfLine(y - at.y)) + 4 * (area.x - at.x);
        std::memcpy(target.GetScanLine(target.RowOfLine(y)) + 4 * area.x, source,
                    4 * std::size_t(area.width));
    }
}

}  // namespace

WinFastCachePixmap::WinFastCachePixmap(WinPIPixmap* source, const PiRect& area, WinPIPixmap* target) {
    if (source == nullptr || target == nullptr || target->GetBitmap() == nullptr) return;
    cached_ = CacheFor(*source, area, *target);
    opaque_ = cached_ && target->GetDepth() == 32 && AllOpaque(cached_->GetPixels());
}

WinFastCachePixmap::WinFastCachePixmap(Bitmap* bitmap, WinPIPixmap* target) {
    if (bitmap == nullptr || target == nullptr || target->GetBitmap() == nullptr) return;
    std::unique_ptr<Bitmap> view = Bitmap::Over(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetStride(),
                                                bitmap->GetFormat(), bitmap->Line(0));
    if (!view) return;
    if (IsIndexedFormat(view->GetFormat())) ThrowIfFailed(view->SetPalette(bitmap->GetPalette()));
    const WinPIPixmap source(kInBitmap, std::move(view));
    cached_ = CacheFor(source, source.GetBounds(), *target);
}

WinFastCachePixmap::~WinFastCachePixmap() = default;

void WinFastCachePixmap::Draw(PIPixmap* target, const PiPoint& at) {
    auto* pixmap = InBitmapStorage(target);
    if (pixmap == nullptr || pixmap->GetBitmap() == nullptr)
        QK_X::ThrowQKErr(static_cast<std::int32_t>(GraphicsStatus::InvalidParameter));
    if (!cached_) QK_X::ThrowQKErr(static_cast<std::int32_t>(GraphicsStatus::OutOfMemory));

    const GraphicsUse graphics(*pixmap);
    if (opaque_ && pixmap->GetDepth() == 32 && graphics->GetWorldScale() == std::array<float, 2>{1, 1})
        CopyRows(*cached_->GetPixels(), at, *pixmap, graphics->GetClipBounds());
    else
        ThrowIfFailed(graphics->DrawCachedBitmap(*cached_, at.x, at.y));
}
