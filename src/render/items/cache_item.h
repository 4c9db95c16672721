#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "pixmap/pixel_color.h"
#include "render/items/compositor_item.h"

class FastCachePixmap;
class PIPixmap;
class WinPIPixmap;

namespace MenuCore {
class AlphaMaskEditor;
}

namespace DidedCompositor {

/// What an item shows of one picture: the decoded frame and its alpha mask, the picture made from them at
/// its own size, and that picture scaled and ready to be drawn at the item's size.
class CompositorCache {
public:
    CompositorCache();
    CompositorCache(const CompositorCache&) = delete;
    CompositorCache& operator=(const CompositorCache&) = delete;
    ~CompositorCache();

    void Clear();
    void DropScaled();
    void DropSource();
    /// Takes `pixmap`, a 32-bit picture of the drawing library.
    void SetSource(std::unique_ptr<WinPIPixmap> pixmap);
    std::unique_ptr<WinPIPixmap> TakeSource();
    WinPIPixmap* GetSource() const { return source_.get(); }
    bool HasSource() const { return source_ != nullptr; }

    /// Refuses, with QK_X code 1, a picture of the drawing library.
    void SetFrame(std::unique_ptr<WinPIPixmap> pixmap);
    void ResetFrame();
    WinPIPixmap* GetFrame() const { return frame_.get(); }
    /// Refuses, with QK_X code 1, a picture of the drawing library or one not of 8 bits.
    void SetAlpha(std::unique_ptr<WinPIPixmap> pixmap);
    void ResetAlpha();
    WinPIPixmap* GetAlpha() const { return alpha_.get(); }
    bool HasFrame() const;
    bool HasAlpha() const;

    bool HasScaled() const { return scaled_ != nullptr; }
    /// Whether the scaled picture hides all it is drawn over.
    bool IsScaledOpaque() const;
    PiSize GetScaledSize() const;
    /// The source at `width` x `height`, its alpha replaced by the mask's, for `target`. Nothing for a target
    /// of another kind, without a source, or for a size under a pixel. `made_from`, when given, takes a copy
    /// of the picture that the scaled one was made from, for `AdoptScaled` to take again, and is left as it
    /// was where the scaled picture is the source as it is.
    void BuildScaled(PIPixmap& target, std::int32_t width, std::int32_t height,
                     WinPIPixmap* made_from = nullptr);
    /// The `rect` of `canvas` as the scaled picture, for `target`.
    void AdoptScaled(WinPIPixmap& canvas, const PiRect& rect, PIPixmap& target);
    /// Makes the scaled picture one `color` all over, at the size it has, for `target`.
    void PaintScaled(PIPixmap& target, PixelColor color);
    /// Draws the scaled picture with its top left corner at `at`, when there is one and `target` is of the
    /// drawing library.
    void DrawScaled(PIPixmap& target, PiPoint at);

    CompositorItem* GetOwner() const { return owner_; }
    void SetOwner(CompositorItem* owner) { owner_ = owner; }

private:
    std::unique_ptr<FastCachePixmap> scaled_;
    std::int32_t scaled_width_ = 0;
    std::int32_t scaled_height_ = 0;
    std::unique_ptr<WinPIPixmap> source_;
    std::unique_ptr<WinPIPixmap> frame_;
    std::unique_ptr<WinPIPixmap> alpha_;
    CompositorItem* owner_ = nullptr;
};

/// An item that keeps its pictures in caches, by ids that start at 1.
class CacheItem : public CompositorItem {
public:
    /// The 50 offsets that soft shadows are jittered by, the same in every run.
    static const std::array<std::int32_t, 50>& ShadowJitter();

    CacheItem(std::uint32_t id, MenuCompositor& compositor);
    ~CacheItem() override;

    void ResetCaches() override;
    /// Gives up the cache of `id` to the caller.
    virtual std::unique_ptr<CompositorCache> ReleaseCache(std::uint32_t id);

    /// A new empty cache, which the item owns.
    CompositorCache& NewCache();
    std::uint32_t AddCache(std::unique_ptr<CompositorCache> cache);
    CompositorCache* FindCache(std::uint32_t id) const;
    /// 0 when the cache is not the item's.
    std::uint32_t FindCacheId(const CompositorCache& cache) const;
    void DeleteCache(const CompositorCache& cache);

    /// Scales the cache for the compositor's pixmap at the layer's size, or at `rect`'s.
    void PrepareScaled(CompositorCache& cache, const std::optional<PiRect>& rect = std::nullopt,
                       WinPIPixmap* made_from = nullptr);
    /// Draws the cache at the item's place: scaled when `use_scaled` and it can, else through the bot.
    void DrawCache(CompositorCache& cache, bool apply_offset, PiPoint origin, bool use_scaled);

    // Making the pictures; false, with nothing changed, without a menu item.
    /// The frame as a 32-bit picture of the drawing library; QK_X code 1 for a depth not of 8, 16, 24, 32.
    bool SourceFromFrame(CompositorCache& cache);
    /// The same at half the size.
    bool SourceFromFrameHalf(CompositorCache& cache);
    /// The scaled picture, over the project's default shadow unless this is the background or the
    /// shadow is off.
    bool MakeShadowedScaled(CompositorCache& cache, const std::optional<PiRect>& rect = std::nullopt);
    /// Decodes the frame of `stream` at `time` seconds into the cache, fitted into the menu when this is its
    /// background.
    bool LoadFrame(const std::string& sf_name, std::uint32_t stream_id, double time, CompositorCache& cache);
    /// The frame of the image layer's medium at the thumbnail layer's position; false when it names none.
    bool LoadImageLayerFrame(CompositorCache& cache);
    /// The image layer's picture as the cache's source, with its shadowed scaled picture.
    bool RefreshImageCache(CompositorCache& cache);
    /// The alpha of the mask's picture as the cache's alpha mask; a picture without alpha masks nothing.
    bool LoadAlphaMask(const MenuCore::AlphaMaskEditor& mask, CompositorCache& cache);
    /// The background's frame, fitted without distortion into a grey picture of the layer's size.
    void FitBackgroundFrame(CompositorCache& cache);

protected:
    /// What the compositor's messages do to an item's main cache: 3 rebuilds a missing scaled picture, 8
    /// drops one of the old size.
    void NotifyMainCache(CompositorCache& cache, ECR_Message message);

private:
    std::map<std::uint32_t, std::unique_ptr<CompositorCache>> caches_;
    std::uint32_t cache_counter_ = 0;
};

}  // namespace DidedCompositor
