#pragma once

#include "render/items/cache_item.h"

namespace DidedCompositor {

/// A menu item reduced to its image layer: its picture with its shadow, or a white mask without video.
class ImageItem : public CacheItem {
public:
    ImageItem(std::uint32_t id, MenuCompositor& compositor);
    ~ImageItem() override;

    /// The background never casts a shadow.
    void SetShadowOn(bool on) override;
    void UpdateLayerRects() override;
    void Draw() override;
    void RegisterEditors() override;
    void UnregisterEditors() override { ClearDrawerNotifiers(); }
    void Notify(ECR_Message message) override;
    bool HoldsCaches() const override { return true; }
    bool HasImageSource() const override { return image_cache_->HasSource(); }
    std::unique_ptr<PIPixmap> TakeImageSource() override;
    void SetImageSource(std::unique_ptr<PIPixmap> pixmap) override;

    CompositorCache& GetImageCache() const { return *image_cache_; }

private:
    CompositorCache* image_cache_;
};

}  // namespace DidedCompositor
