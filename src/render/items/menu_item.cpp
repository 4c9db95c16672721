/*
 * Holds a button's image, thumbnail and subpicture, each in a cache that goes from source to
 * scaled picture, and keeps them in step with the project. RegisterEditors subscribes to the
 * editors that the drawing depends on, and their changes arrive in NotifyModify, which drops
 * pictures or asks for a redraw. Compositor messages arrive in Notify, which rebuilds or drops
 * scaled pictures. The three cache pointers are never left empty: a cache that is given away is
 * replaced at once, because the other methods use them without a test.
 */
#include "render/items/menu_item.h"

#include <algorithm>
#include <string>

#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/menu_compositor.h"
#include "schema/deduva/color_palette.h"

namespace DidedCompositor {

// A 32-bit pixmap in bitmap storage is taken over without copying; any other is drawn into a new
// 32-bit one of the same size. Null gives null, and an empty picture gives an empty pixmap.
std::unique_ptr<WinPIPixmap> AdoptAsSource(std::unique_ptr<PIPixmap> pixmap) {
    if (pixmap == nullptr) return nullptr;
    if (auto* drawable = InBitmapStorage(pixmap.get()); drawable != nullptr && drawable->GetDepth() == 32) {
        // Ownership is let go only once the cast and the depth test have succeeded; on the other
        // path `pixmap` still owns the picture that is copied from.
        pixmap.release();
        return std::unique_ptr<WinPIPixmap>(drawable);
    }
    auto source = std::make_unique<WinPIPixmap>(kInBitmap, pixmap->GetWidth(), pixmap->GetHeight(), 32);
    if (!source->GetBounds().IsEmpty())
        source->StretchBits(*pixmap, source->GetBounds(), pixmap->GetBounds());
    return source;
}

namespace {

// The one field of a linked entry point whose change makes the thumbnail stale; NotifyModify
// compares field names with it.
constexpr std::string_view kEntryPointTimeField = "pgcRelativeTime";

/// A frame handed in, as a pixmap that a cache keeps frames in.
std::unique_ptr<WinPIPixmap> AsFrame(std::unique_ptr<PIPixmap> pixmap) {
    // Unlike AdoptAsSource this does not look at the depth: a Dib pixmap is taken over as it is,
    // and only other kinds become a 32-bit copy.
    if (pixmap == nullptr) return nullptr;
    if (auto* frame = dynamic_cast<WinPIPixmap*>(pixmap.get());
        frame != nullptr && frame->GetStorage() == PixmapStorage::Dib) {
        pixmap.release();
        return std::unique_ptr<WinPIPixmap>(frame);
    }
    auto copy = std::make_unique<WinPIPixmap>(pixmap->GetWidth(), pixmap->GetHeight(), 32);
    if (!copy->GetBounds().IsEmpty()) copy->StretchBits(*pixmap, copy->GetBounds(), pixmap->GetBounds());
    return copy;
}

}  // namespace

MenuItem::MenuItem(std::uint32_t id, MenuCompositor& compositor)
    : CacheItem(id, compositor),
      image_cache_(&NewCache()),
      thumb_cache_(&NewCache()),
      subpicture_cache_(&NewCache()) {
    for (CompositorCache* cache : {image_cache_, thumb_cache_, subpicture_cache_}) cache->SetOwner(this);
}

MenuItem::~MenuItem() {
    MenuItem::UnregisterEditors();
    MenuItem::ResetCaches();
    // The members name the caches held now, which may not be those of the constructor: FollowLink
    // and ReleaseCache replace them.
    for (CompositorCache* cache : {image_cache_, thumb_cache_, subpicture_cache_}) DeleteCache(*cache);
}

// Layout.

void MenuItem::Layout(int layer) {
    LayoutLayer(layer, static_cast<float>(GetCompositor().GetDestWidth()),
                static_cast<float>(GetCompositor().GetDestHeight()));
}

// The first enabled kind of drawing decides: video, then subpicture, then highlight or overlay.
// Under video the subpicture layer is laid out only when the item has neither an image nor a
// thumbnail.
void MenuItem::UpdateLayerRects() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid()) return;
    if (IsVideoEnabled()) {
        if (item.IsImageLayerOn()) Layout(kImageLayer);
        if (item.IsThumbLayerOn()) Layout(kThumbLayer);
        if (!item.IsImageLayerOn() && !item.IsThumbLayerOn() && item.IsSubpictureLayerOn()) {
            Layout(kSubpictureLayer);
        }
    } else if (IsSubpictureEnabled()) {
        Layout(kSubpictureLayer);
    } else if (IsHighlightEnabled() || IsUIOverlayEnabled()) {
        Layout(kWholeItem);
    }
}

// Editors that the drawing follows.

void MenuItem::RegisterEditors() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid()) return;
    AddDrawerNotifier(item);
    AddDrawerNotifier(item.GetBoundsEditor());
    if (item.IsThumbLayerOn()) {
        AddDrawerNotifier(item.GetThumbLayer());
        // A relink rewrites the components of one of the button's commands.
        const CommandArray commands = item.GetHLILayer().GetHLICommandArray();
        // Each command with a jump is watched, not just the first, and also kept in
        // `link_editors_`, by which NotifyModify recognises a relink.
        for (std::uint32_t index = 0; index < commands.Size(); ++index) {
            const ComponentsEditor jump = commands.Get(index).FindComponents();
            if (!jump.IsValid()) continue;
            AddDrawerNotifier(jump);
            link_editors_.push_back(jump);
        }
        ListenToLinkedEntryPoint();
    }
    if (item.IsImageLayerOn()) {
        AddDrawerNotifier(item.GetImageLayer());
        AddDrawerNotifier(item.GetImageLayer().GetStreamRef());
    }
    if (item.IsSubpictureLayerOn()) {
        AddDrawerNotifier(item.GetSubpictureLayer());
        AddDrawerNotifier(item.GetSubpictureLayer().GetStreamRef());
        AddDrawerNotifier(item.GetSubpictureLayer().GetSubRect());
    }
    // Palettes and contrasts belong to the PGC and its menu, not to the item, so they are watched
    // whichever layers are on.
    if (GetPGC().IsValid()) {
        const ColorPaletteArray palettes = GetPGC().GetColorPaletteArray();
        for (std::uint32_t index = 0; index < palettes.Size(); ++index)
            AddDrawerNotifier(palettes.Get(index));
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(GetPGC());
        if (menu.IsValid()) {
            const MenuCore::ColorInfoEditor colors = menu.GetColorInfo();
            AddDrawerNotifier(colors.GetSPUContrast());
            AddDrawerNotifier(colors.GetHLIButtonColor1().GetSelectionContrast());
            AddDrawerNotifier(colors.GetHLIButtonColor1().GetActionContrast());
        }
    }
}

// Watches the entry point that the button leads to, if it names one. This notifier is kept apart
// from the others so that a relink can replace it alone.
void MenuItem::ListenToLinkedEntryPoint() {
    // Dropped before anything is looked up, so that each early return leaves no listener on the
    // former destination.
    entry_notifier_.reset();
    entry_point_ = {};
    std::string pgc_name;
    std::string sub_destination;
    if (GetMenuItem().GetButtonDestination(pgc_name, sub_destination) != 0 || sub_destination.empty() ||
        !GetPGC().IsValid()) {
        return;
    }
    const PGCEditor destination = GetPGC().GetZREditor().GetPGC(pgc_name);
    if (!destination.IsValid()) return;
    const EntryPointEditor entry = destination.FindEntryPoint(sub_destination);
    if (!entry.IsValid()) return;
    // Kept beside the notifier so that NotifyModify can tell this editor from the others.
    entry_point_ = entry;
    entry_notifier_ = std::make_unique<ItemDrawerNotifier>(*this, entry);
}

bool MenuItem::IsLinkEditor(const EditorBase& editor) const {
    return std::ranges::find(link_editors_, editor) != link_editors_.end();
}

// Must run before RegisterEditors is called again, since that appends to `link_editors_` without
// emptying it.
void MenuItem::UnregisterEditors() {
    ClearDrawerNotifiers();
    entry_notifier_.reset();
    entry_point_ = {};
    link_editors_.clear();
}

// A moved entry point empties the thumbnail, because the link is the same but its frame is not. A
// relink leaves the cache alone: FollowLink needs it in place at the next drawing, when another
// button may take it over. The base class is told in either case.
void MenuItem::NotifyModify(const EditorBase* editor, const FieldNames& fields) {
    if (editor != nullptr && entry_point_.IsValid() && *editor == entry_point_ &&
        fields.contains(std::string(kEntryPointTimeField))) {
        thumb_cache_->Clear();
        Invalidate();
        GetCompositor().NotifyCompositorClients();
    } else if (editor != nullptr && IsLinkEditor(*editor)) {
        // The drawing finds the picture of the new link, another button's or its own.
        ListenToLinkedEntryPoint();
        Invalidate();
        GetCompositor().NotifyCompositorClients();
    }
    CacheItem::NotifyModify(editor, fields);
}

void MenuItem::Notify(ECR_Message message) {
    // Caches without a source are passed over, as there is nothing to scale; they are filled when
    // the item is drawn.
    const auto needs_scaled = [](const CompositorCache* cache) {
        return cache->HasSource() && !cache->HasScaled();
    };
    switch (message) {
        case kRebuildScaledCaches:
            if (needs_scaled(image_cache_)) {
                // Each layer is laid out right before its picture is scaled, because the layers
                // are placed differently.
                Layout(kImageLayer);
                MakeShadowedScaled(*image_cache_);
            }
            if (needs_scaled(thumb_cache_)) {
                Layout(kThumbLayer);
                PrepareScaled(*thumb_cache_);
            }
            if (needs_scaled(subpicture_cache_) && GetMenuItem().IsValid()) {
                Layout(kSubpictureLayer);
                const PiRect dest(PiPoint{},
                                  PiSize(static_cast<std::int32_t>(GetCompositor().GetDestWidth()),
                                         static_cast<std::int32_t>(GetCompositor().GetDestHeight())));
                // The subpicture is scaled with its layer's bounds within the whole destination,
                // which come from the item; hence the test that the item is valid.
                PrepareScaled(*subpicture_cache_, GetMenuItem().GetSubpictureLayerBounds(dest));
            }
            break;
        case kSizeChanged:
            for (CompositorCache* cache : {image_cache_, thumb_cache_, subpicture_cache_}) {
                // A scaled picture goes only when a source is there to make it again; without one
                // it is kept.
                if (cache->HasSource() && cache->HasScaled()) cache->DropScaled();
            }
            break;
        case kLinkChanged:
            // Only the background, item 0, answers this message: its image is emptied and the
            // compositor is told that items changed.
            if (GetIndex() != 0) break;
            image_cache_->Clear();
            Invalidate();
            GetCompositor().NotifyCompositor(kItemsChanged);
            break;
        default: break;
    }
}

// Caches.

void MenuItem::ResetSubpictureCache() { subpicture_cache_->Clear(); }

void MenuItem::DropScaledCaches() {
    for (CompositorCache* cache : {thumb_cache_, subpicture_cache_, image_cache_}) cache->DropScaled();
}

// Null for a layer without a cache, such as the whole item; SetLayerSource then does nothing.
CompositorCache* MenuItem::CacheOfLayer(int layer) const {
    switch (layer) {
        case kImageLayer: return image_cache_;
        case kThumbLayer: return thumb_cache_;
        case kSubpictureLayer: return subpicture_cache_;
        default: return nullptr;
    }
}

bool MenuItem::HasThumbSource() const { return thumb_cache_->HasSource(); }
bool MenuItem::HasImageSource() const { return image_cache_->HasSource(); }
bool MenuItem::HasSubpictureSource() const { return subpicture_cache_->HasSource(); }
std::unique_ptr<PIPixmap> MenuItem::TakeThumbSource() { return thumb_cache_->TakeSource(); }
std::unique_ptr<PIPixmap> MenuItem::TakeImageSource() { return image_cache_->TakeSource(); }
std::unique_ptr<PIPixmap> MenuItem::TakeSubpictureSource() { return subpicture_cache_->TakeSource(); }

// Shared by the three setters. The old contents go first, so a null pixmap leaves the layer empty.
// With a null cache the pixmap is simply destroyed.
void MenuItem::SetLayerSource(CompositorCache* cache, int layer, std::unique_ptr<PIPixmap> pixmap) {
    if (cache == nullptr) return;
    cache->Clear();
    cache->SetSource(AdoptAsSource(std::move(pixmap)));
    Layout(layer);
    SyncNotifyID();
}

void MenuItem::SetThumbSource(std::unique_ptr<PIPixmap> pixmap) {
    SetLayerSource(CacheOfLayer(kThumbLayer), kThumbLayer, std::move(pixmap));
}
void MenuItem::SetImageSource(std::unique_ptr<PIPixmap> pixmap) {
    SetLayerSource(CacheOfLayer(kImageLayer), kImageLayer, std::move(pixmap));
}
void MenuItem::SetSubpictureSource(std::unique_ptr<PIPixmap> pixmap) {
    SetLayerSource(CacheOfLayer(kSubpictureLayer), kSubpictureLayer, std::move(pixmap));
}

// Stores the frame without making a source. The next drawing therefore runs RenderThumbCache,
// which finds the frame, skips decoding and still adds the buttons of a menu or the alpha mask.
void MenuItem::SetThumbFrame(std::unique_ptr<PIPixmap> pixmap) {
    thumb_cache_->Clear();
    thumb_cache_->SetFrame(AsFrame(std::move(pixmap)));
    Layout(kThumbLayer);
    SyncNotifyID();
}

// Goes all the way to the scaled picture at once, so no decoding is needed at the next drawing
// unless the link changes. The caller's frame is copied and stays its own.
void MenuItem::SetThumbCacheFromFrame(const PIPixmap& frame) {
    thumb_cache_->Clear();
    auto copy = std::make_unique<WinPIPixmap>(frame.GetWidth(), frame.GetHeight(), 32);
    if (!copy->GetBounds().IsEmpty()) copy->StretchBits(frame, copy->GetBounds(), frame.GetBounds());
    thumb_cache_->SetFrame(std::move(copy));
    // The layout must precede PrepareScaled, which makes the picture for the layer as placed.
    Layout(kThumbLayer);
    SourceFromFrame(*thumb_cache_);
    thumb_cache_->ResetFrame();
    PrepareScaled(*thumb_cache_);
    SyncNotifyID();
}

std::uint32_t MenuItem::GetThumbCacheHandle() const { return FindCacheId(*thumb_cache_); }

// Gives a cache away and puts a new empty one, owned by this item, in its place, so that no member
// points to a cache that has left. An unknown id gives null and changes nothing.
std::unique_ptr<CompositorCache> MenuItem::ReleaseCache(std::uint32_t id) {
    CompositorCache* cache = FindCache(id);
    if (cache == nullptr) return nullptr;
    for (CompositorCache** held : {&image_cache_, &thumb_cache_, &subpicture_cache_}) {
        if (*held == cache) {
            *held = &NewCache();
            (*held)->SetOwner(this);
        }
    }
    return CacheItem::ReleaseCache(id);
}

void MenuItem::SetHighlightState(std::uint32_t state) {
    CacheItem::SetHighlightState(state);
    // The whole cache goes, source included, not just the scaled picture. The new state is not
    // compared with the old, so setting the same one again also drops it.
    if (subpicture_cache_->HasSource()) ResetSubpictureCache();
}

}  // namespace DidedCompositor
