/*
 * Holds the pictures that an item draws and puts them into the compositor's pixmap. A cache can
 * hold a source, a frame, an 8-bit mask and a scaled picture, which is built from source and mask
 * in the form of the drawing target. Drawing uses the scaled picture if asked to and there is one,
 * and otherwise lets the bot draw the source or, failing that, the frame. Setting a new source,
 * frame or mask leaves the scaled picture as it was, so it must be built again to show the change.
 * The item owns its caches and finds them by id.
 */
#include "render/items/cache_item.h"

#include <cstring>

#include "core/errors/qk_x.h"
#include "decoders/retrieval/held_frames.h"
#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/menu_compositor.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"
#include "surfaces/fast_cache_pixmap.h"

namespace DidedCompositor {
namespace {

/// The C standard's example generator, seeded with 1, so that every run jitters alike.
class ExampleRandom {
public:
    std::int32_t Next() {
        // Relies on unsigned arithmetic wrapping round. From 1 the state becomes 1103527590, and
        // dividing by 65536 gives 16838 as the first number; results lie between 0 and 32767.
        next_ = next_ * 1103515245U + 12345U;
        return static_cast<std::int32_t>((next_ / 65536U) % 32768U);
    }

private:
    std::uint32_t next_ = 1;
};

// No picture has been decoded into it yet.
std::unique_ptr<WinPIPixmap> EmptyPixmap() { return std::make_unique<WinPIPixmap>(); }

// Covers both ways of having no picture: a null pointer and the empty pixmap that a reset leaves.
bool IsAtLeastAPixel(const PIPixmap* pixmap) {
    return pixmap != nullptr && pixmap->GetWidth() >= 1 && pixmap->GetHeight() >= 1;
}

}  // namespace

CompositorCache::CompositorCache() = default;

CompositorCache::~CompositorCache() = default;

// Source and scaled picture become null, while frame and mask become empty pixmaps.
void CompositorCache::Clear() {
    DropScaled();
    DropSource();
    ResetFrame();
    ResetAlpha();
}

void CompositorCache::DropScaled() {
    scaled_.reset();
    scaled_width_ = 0;
    scaled_height_ = 0;
}

void CompositorCache::DropSource() { source_.reset(); }

void CompositorCache::SetSource(std::unique_ptr<WinPIPixmap> pixmap) { source_ = std::move(pixmap); }

// The cache is left without a source but keeps its scaled picture, which can still be drawn.
std::unique_ptr<WinPIPixmap> CompositorCache::TakeSource() { return std::move(source_); }

void CompositorCache::SetFrame(std::unique_ptr<WinPIPixmap> pixmap) {
    // Null is accepted and means no frame. A refused pixmap leaves the old frame in place.
    if (pixmap != nullptr && pixmap->GetStorage() == PixmapStorage::Bitmap)
        QK_X::ThrowQKErr(QK_X::kAssertionCode);
    frame_ = std::move(pixmap);
}

void CompositorCache::ResetFrame() { frame_ = EmptyPixmap(); }

void CompositorCache::SetAlpha(std::unique_ptr<WinPIPixmap> pixmap) {
    // Unlike a frame, a mask may not be null, so `alpha_` can be used without a null test once the
    // cache has been cleared.
    if (pixmap == nullptr || pixmap->GetStorage() == PixmapStorage::Bitmap || pixmap->GetDepth() != 8) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode);
    }
    alpha_ = std::move(pixmap);
}

void CompositorCache::ResetAlpha() { alpha_ = EmptyPixmap(); }

bool CompositorCache::HasFrame() const { return IsAtLeastAPixel(frame_.get()); }

bool CompositorCache::HasAlpha() const { return IsAtLeastAPixel(alpha_.get()); }

bool CompositorCache::IsScaledOpaque() const { return scaled_ && scaled_->IsOpaque(); }

PiSize CompositorCache::GetScaledSize() const {
    return scaled_ ? PiSize(scaled_width_, scaled_height_) : PiSize();
}

void CompositorCache::BuildScaled(PIPixmap& target, std::int32_t width, std::int32_t height,
                                  WinPIPixmap* made_from) {
    // Dropped before any check, so each early return below leaves the cache without a scaled
    // picture instead of with an outdated one.
    DropScaled();
    auto* drawn_into = InBitmapStorage(&target);
    // A layer under a pixel shows nothing, and keeps its caches empty.
    if (drawn_into == nullptr || !IsAtLeastAPixel(source_.get()) || width < 1 || height < 1) return;

    // A picture of the drawing context's own form at its own size is cached as it is: a canvas would only
    // copy it first. Moving pictures come this way once a frame.
    const bool own_size = source_->GetWidth() == width && source_->GetHeight() == height;
    // A mask rules the short way out, because its values have to be written into a canvas and not
    // into the source.
    if (own_size && !HasAlpha() && source_->GetDepth() == 32 && source_->BlendsWhenDrawn()) {
        scaled_ = std::make_unique<WinFastCachePixmap>(source_.get(), source_->GetBounds(), drawn_into);
        scaled_width_ = width;
        scaled_height_ = height;
        return;
    }

    WinPIPixmap canvas(kInBitmap, width, height, drawn_into);
    if (own_size && source_->GetDepth() == canvas.GetDepth()) {
        // At its own size the picture lands on the clear canvas as it is.
        const PixLock from(*source_);
        const PixLock to(canvas);
        // Only the pixels are copied, not any padding of the rows: 720 pixels of 32 bits make 2880
        // bytes.
        const std::size_t bytes = static_cast<std::size_t>(width) * canvas.GetDepth() / 8;
        for (std::int32_t y = 0; y < height; ++y) {
            std::memcpy(canvas.GetScanLine(canvas.RowOfLine(y)),
                        source_->GetConstScanLine(source_->RowOfLine(y)), bytes);
        }
    } else {
        // Reached when the size or the depth differs; drawing does the scaling and conversion.
        Graphics graphics(canvas);
        ThrowIfFailed(graphics.DrawImage(
            *source_, PiFRect(gt::Point<float>{}, gt::Size<float>(width, height)), source_->GetBounds()));
    }
    if (HasAlpha()) {
        const WinPIPixmap* mask = alpha_.get();
        std::unique_ptr<WinPIPixmap> stretched;
        if (mask->GetWidth() != width || mask->GetHeight() != height) {
            stretched = std::make_unique<WinPIPixmap>(width, height, 8);
            // The loop leaves from inside because an 8-bit counter wraps from 255 to 0, and a test
            // for `grey <= 255` would never fail. Each entry gets its own number as grey, so the
            // stretched values read back unchanged.
            for (std::uint8_t grey = 0;; ++grey) {
                stretched->SetColorTableEntry(grey, {grey, grey, grey});
                if (grey == 255) break;
            }
            stretched->StretchBits(*mask, stretched->GetBounds(), mask->GetBounds());
            mask = stretched.get();
        }
        // The mask's grey of the same picture line and column, whatever the row orders.
        const PixLock canvas_lock(canvas);
        const PixLock mask_lock(*mask);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                // The mask replaces the canvas's alpha and is not multiplied with it: grey 128
                // gives alpha 128, whatever the source had. Red serves as the grey.
                canvas.A(canvas.RowOfLine(y), x) = mask->GetRGB(mask->RowOfLine(y), x).red;
            }
        }
    }
    scaled_ = std::make_unique<WinFastCachePixmap>(&canvas, canvas.GetBounds(), drawn_into);
    scaled_width_ = width;
    scaled_height_ = height;
    if (made_from != nullptr) ZREditorMacros::DuplicatePicture(canvas, *made_from);
}

// Caches just the part of `canvas` inside `rect`, bypassing source and mask. A later `BuildScaled`
// replaces it.
void CompositorCache::AdoptScaled(WinPIPixmap& canvas, const PiRect& rect, PIPixmap& target) {
    DropScaled();
    auto* drawn_into = InBitmapStorage(&target);
    if (drawn_into == nullptr || rect.IsEmpty()) return;
    scaled_ = std::make_unique<WinFastCachePixmap>(&canvas, rect, drawn_into);
    scaled_width_ = rect.width;
    scaled_height_ = rect.height;
}

// Replaces the scaled picture by a plain area of the same size, so the recorded size stays right.
// Without a scaled picture it does nothing.
void CompositorCache::PaintScaled(PIPixmap& target, PixelColor color) {
    auto* drawn_into = InBitmapStorage(&target);
    if (!scaled_ || drawn_into == nullptr) return;
    WinPIPixmap canvas(kInBitmap, scaled_width_, scaled_height_, 32);
    {
        const PixLock lock(canvas);
        for (std::int32_t row = 0; row < scaled_height_; ++row) {
            for (std::int32_t column = 0; column < scaled_width_; ++column)
                canvas.SetRGBA(row, column, color);
        }
    }
    scaled_ = std::make_unique<WinFastCachePixmap>(&canvas, canvas.GetBounds(), drawn_into);
}

void CompositorCache::DrawScaled(PIPixmap& target, PiPoint at) {
    if (scaled_ && InBitmapStorage(&target) != nullptr) scaled_->Draw(&target, at);
}

const std::array<std::int32_t, 50>& CacheItem::ShadowJitter() {
    static const std::array<std::int32_t, 50> table = [] {
        ExampleRandom random;
        std::array<std::int32_t, 50> values{};
        // Repeats until the first value is not zero; the others may be zero. The table is made
        // once and shared by all items.
        do {
            values[0] = random.Next();
        } while (values[0] == 0);
        for (std::size_t i = 1; i < values.size(); ++i) values[i] = random.Next();
        return values;
    }();
    return table;
}

CacheItem::CacheItem(std::uint32_t id, MenuCompositor& compositor) : CompositorItem(id, compositor) {
    // Has the table made along with the first item and not in the middle of drawing.
    ShadowJitter();
}

CacheItem::~CacheItem() = default;

// Empties the caches but keeps them under their ids, so ids held elsewhere go on working.
void CacheItem::ResetCaches() {
    for (const auto& [id, cache] : caches_) cache->Clear();
}

// Hands the cache over to the caller, and its id then finds nothing; an unknown id gives null.
std::unique_ptr<CompositorCache> CacheItem::ReleaseCache(std::uint32_t id) {
    const auto found = caches_.find(id);
    if (found == caches_.end()) return nullptr;
    std::unique_ptr<CompositorCache> cache = std::move(found->second);
    caches_.erase(found);
    return cache;
}

CompositorCache& CacheItem::NewCache() {
    auto cache = std::make_unique<CompositorCache>();
    // Gives the new cache its empty frame and mask in place of null pointers.
    cache->Clear();
    // The map holds pointers, so the returned reference stays good while other caches are added or
    // removed.
    return *caches_.emplace(++cache_counter_, std::move(cache)).first->second;
}

// Takes the cache with its pictures as they are. One released by another item gets a new id here.
std::uint32_t CacheItem::AddCache(std::unique_ptr<CompositorCache> cache) {
    caches_.emplace(++cache_counter_, std::move(cache));
    return cache_counter_;
}

CompositorCache* CacheItem::FindCache(std::uint32_t id) const {
    const auto found = caches_.find(id);
    return found == caches_.end() ? nullptr : found->second.get();
}

std::uint32_t CacheItem::FindCacheId(const CompositorCache& cache) const {
    for (const auto& [id, held] : caches_) {
        if (held.get() == &cache) return id;
    }
    // Zero stands for a cache that this item does not hold, and `DeleteCache` then does nothing.
    return 0;
}

void CacheItem::DeleteCache(const CompositorCache& cache) {
    if (const std::uint32_t id = FindCacheId(cache); id != 0) caches_.erase(id);
}

void CacheItem::PrepareScaled(CompositorCache& cache, const std::optional<PiRect>& rect,
                              WinPIPixmap* made_from) {
    PiSize size = ToWholePixels(GetLayerRect()).GetSize();
    // Only the size of `rect` counts; its position is ignored.
    if (rect) size = rect->GetSize();
    PIPixmap* target = GetCompositor().GetPixmapContext().GetPixmap();
    // Without a target pixmap the cache keeps the scaled picture it had.
    if (target != nullptr) cache.BuildScaled(*target, size.width, size.height, made_from);
}

void CacheItem::DrawCache(CompositorCache& cache, bool apply_offset, PiPoint origin, bool use_scaled) {
    CompositorPixmapContext& context = GetCompositor().GetPixmapContext();
    const PiRect layer = ToWholePixels(GetLayerRect());
    if (use_scaled && cache.HasScaled()) {
        // The position is the sum of the caller's origin, the item's origin and the layer's
        // corner: 0, 10 and 100 put the picture at 110. The cast drops any fraction.
        PiPoint at{static_cast<std::int32_t>(origin.x + GetOrigin().x + layer.x),
                   static_cast<std::int32_t>(origin.y + GetOrigin().y + layer.y)};
        // The offset applies to the scaled picture alone; the bot's way below does not use it.
        if (apply_offset) at = at + GetCachePoint();
        if (PIPixmap* target = context.GetPixmap()) cache.DrawScaled(*target, at);
        return;
    }
    const PIPixmap* picture =
        cache.HasSource() ? static_cast<const PIPixmap*>(cache.GetSource()) : cache.GetFrame();
    if (!IsAtLeastAPixel(picture) || context.GetPixmap() == nullptr) return;
    // The unscaled picture goes to the bot with the layer's rectangle, and the item's index is
    // passed as the third coordinate.
    GetBot().DrawPixmap(context, layer, context.GetPixmap()->GetHeight(),
                        {origin.x + GetOrigin().x, origin.y + GetOrigin().y, static_cast<float>(GetIndex())},
                        *picture, picture->GetBounds());
}

}  // namespace DidedCompositor
