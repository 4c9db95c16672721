/*
 * Draws one picture layer from a single cache that is made and deleted through the base class.
 * Draw lays out the layer, then fills a white rectangle when video is off, or brings the cache up
 * to date and draws it. A picture may also be handed in or taken out as the cache's source, which
 * spares Draw the loading step.
 */
#include "render/items/image_item.h"

#include "pixmap/win_pixmap.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/menu_item.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"

namespace DidedCompositor {

ImageItem::ImageItem(std::uint32_t id, MenuCompositor& compositor)
    : CacheItem(id, compositor), image_cache_(&NewCache()) {
    image_cache_->SetOwner(this);
}

ImageItem::~ImageItem() {
    ClearDrawerNotifiers();
    DeleteCache(*image_cache_);
}

void ImageItem::SetShadowOn(bool on) { CacheItem::SetShadowOn(GetIndex() == 0 ? false : on); }

void ImageItem::UpdateLayerRects() {
    LayoutLayer(kImageLayer, static_cast<float>(GetCompositor().GetDestWidth()),
                static_cast<float>(GetCompositor().GetDestHeight()));
}

void ImageItem::RegisterEditors() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid()) return;
    AddDrawerNotifier(item);
    AddDrawerNotifier(item.GetBoundsEditor());
    if (item.IsImageLayerOn()) {
        AddDrawerNotifier(item.GetImageLayer());
        AddDrawerNotifier(item.GetImageLayer().GetStreamRef());
    }
}

void ImageItem::Notify(ECR_Message message) { NotifyMainCache(*image_cache_, message); }

std::unique_ptr<PIPixmap> ImageItem::TakeImageSource() { return image_cache_->TakeSource(); }

void ImageItem::SetImageSource(std::unique_ptr<PIPixmap> pixmap) {
    image_cache_->Clear();
    // AdoptAsSource takes the pixmap over or makes a 32-bit copy; a null pixmap leaves the layer
    // without a source, so the next Draw with video on refreshes the cache.
    image_cache_->SetSource(AdoptAsSource(std::move(pixmap)));
    UpdateLayerRects();
    SyncNotifyID();
}

void ImageItem::Draw() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid() || item.GetDisabled()) return;
    UpdateLayerRects();
    if (!IsVideoEnabled()) {
        const gt::Point<float> origin = GetOrigin();
        PiFRect place = GetLayerRect();
        // The layer rectangle is relative to the item's origin: a layer at x 5 with the origin at
        // x 20 is filled from x 25.
        place.x += origin.x;
        place.y += origin.y;
        GetBot().FillRect(GetCompositor().GetPixmapContext(), place, static_cast<float>(GetIndex()),
                          {1, 1, 1, 1});
        return;
    }
    // A source that has lost its scaled picture is only scaled again; the picture itself is not
    // loaded a second time.
    if (!image_cache_->HasSource()) {
        RefreshImageCache(*image_cache_);
    } else if (!image_cache_->HasScaled()) {
        MakeShadowedScaled(*image_cache_);
    }
    DrawCache(*image_cache_, true, {}, true);
}

}  // namespace DidedCompositor
