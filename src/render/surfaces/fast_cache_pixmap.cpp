/*
 * Converts a picture once for a target's drawing context, so that Draw can put it there without
 * converting again. Both constructors end in CacheFor; unusable arguments leave the cached bitmap
 * null, and the error comes only when Draw is called.
 */
#include "render/surfaces/fast_cache_pixmap.h"

#include "core/errors/qk_x.h"
#include "pixmap/graphics.h"
#include "pixmap/win_gdi_pixmap.h"

namespace {

/// Converts `source` for the drawing context of `target`, which is held only meanwhile.
std::unique_ptr<CachedBitmap> CacheFor(const PIPixmap& source, const PiRect& area, WinGDIPIPixmap& target) {
    Graphics& graphics = target.GetGraphics();
    std::unique_ptr<CachedBitmap> cached = CachedBitmap::Create(source, area, graphics);
    target.ReleaseGraphics();
    return cached;
}

}  // namespace

WinFastCachePixmap::WinFastCachePixmap(WinGDIPIPixmap* source, const PiRect& area, WinGDIPIPixmap* target) {
    if (source == nullptr || target == nullptr || target->GetBitmap() == nullptr) return;
    cached_ = CacheFor(*source, area, *target);
}

WinFastCachePixmap::WinFastCachePixmap(Bitmap* bitmap, WinGDIPIPixmap* target) {
    if (bitmap == nullptr || target == nullptr || target->GetBitmap() == nullptr) return;
    // A pixmap takes over the bitmap it is given, so it gets this second one, built from the
    // caller's lines, and the caller keeps `bitmap`.
    std::unique_ptr<Bitmap> view = Bitmap::Over(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetStride(),
                                                bitmap->GetFormat(), bitmap->Line(0));
    if (!view) return;
    view->SetPalette(bitmap->GetPalette());
    const WinGDIPIPixmap source(std::move(view));
    cached_ = CacheFor(source, source.GetBounds(), *target);
}

WinFastCachePixmap::~WinFastCachePixmap() = default;

void WinFastCachePixmap::Draw(PIPixmap* target, const PiPoint& at) {
    // Null both for a null target and for a pixmap of another class.
    auto* pixmap = dynamic_cast<WinGDIPIPixmap*>(target);
    if (pixmap == nullptr || pixmap->GetBitmap() == nullptr)
        QK_X::ThrowQKErr(static_cast<std::int32_t>(GraphicsStatus::InvalidParameter));
    if (!cached_) QK_X::ThrowQKErr(static_cast<std::int32_t>(GraphicsStatus::OutOfMemory));

    Graphics& graphics = pixmap->GetGraphics();
    const GraphicsStatus status = graphics.DrawCachedBitmap(*cached_, at.x, at.y);
    // Released before the status is looked at, so that a throw does not leave the context held.
    pixmap->ReleaseGraphics();
    if (status != GraphicsStatus::Ok) QK_X::ThrowQKErr(static_cast<std::int32_t>(status));
}
