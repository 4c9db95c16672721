/*
 * Keeps one menu item's place in the compositor's destination and turns changes to it into
 * messages and redraw requests. Edits to the item's bounds arrive through NotifyModify, which
 * compares them with the stored bounds_. Layout passes arrive through UpdateLayerRect or
 * LayoutLayer, which compare the new layer rectangle with layer_rect_ and refresh bounds_ as well.
 * Content changes are found separately, by CheckNotifyID comparing notify IDs. The switch setters
 * store their value and invalidate the item.
 */
#include "render/items/compositor_item.h"

#include <cmath>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "model/menus/model/menu_editor.h"
#include "pixmap/pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/renderers/render_bot.h"
#include "schema/menu_core/shadow_layer.h"

namespace DidedCompositor {
namespace {

// Fractions of the frame to whole pixels, toward zero.
std::int32_t Truncate(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

struct PixelPlacement {
    PiRect rect;
    std::int32_t width = 0;  ///< Of the extent alone, which decides whether the size changed.
    std::int32_t height = 0;
};

// The rectangle truncates its left and right edges separately, so neighbours that share an edge
// meet without a gap. The extent is truncated by itself, so a pure move cannot look like a resize.
// With a frame 100 wide, x 0.125 and width 0.125, the edges are 12 and 25, giving a rectangle 13
// wide, while the extent is 12.
PixelPlacement ToPixels(const PiDRect& bounds, double width, double height) {
    const std::int32_t left = Truncate(width * bounds.x);
    const std::int32_t top = Truncate(height * bounds.y);
    PixelPlacement placement;
    placement.rect =
        PiRect(PiPoint{left, top}, PiSize(std::max(0, Truncate(width * (bounds.x + bounds.width)) - left),
                                          std::max(0, Truncate(height * (bounds.y + bounds.height)) - top)));
    placement.width = std::max(0, Truncate(width * bounds.width));
    placement.height = std::max(0, Truncate(height * bounds.height));
    return placement;
}

PiFRect ToFloats(const PiRect& rect) { return PiFRect::FromPiRect(rect); }

}  // namespace

// Position and size are truncated separately, unlike in ToPixels: x 10.6 with width 4.9 becomes 10
// and 4, so the right edge falls at 14.
PiRect ToWholePixels(const PiFRect& rect) {
    return {PiPoint{static_cast<std::int32_t>(rect.x), static_cast<std::int32_t>(rect.y)},
            PiSize(static_cast<std::int32_t>(rect.width), static_cast<std::int32_t>(rect.height))};
}

// An item without caches has no pictures to hand over, and lets go of those handed to it.
std::unique_ptr<PIPixmap> CompositorItem::TakeThumbSource() { return nullptr; }
void CompositorItem::SetThumbSource(std::unique_ptr<PIPixmap>) {}
std::unique_ptr<PIPixmap> CompositorItem::TakeImageSource() { return nullptr; }
void CompositorItem::SetImageSource(std::unique_ptr<PIPixmap>) {}
std::unique_ptr<PIPixmap> CompositorItem::TakeSubpictureSource() { return nullptr; }
void CompositorItem::SetSubpictureSource(std::unique_ptr<PIPixmap>) {}

ItemDrawerNotifier::ItemDrawerNotifier(CompositorItem& owner, const EditorBase& editor)
    : Notifier(editor), owner_(owner) {}

// The call is virtual, so a derived item's own override hears the extra editors too.
void ItemDrawerNotifier::NotifyModify(const EditorBase* editor, const FieldNames& fields) {
    owner_.NotifyModify(editor, fields);
}

// The bot and the compositor are held as plain pointers and must outlive the item. SetCompositor
// can replace the compositor, while the bot stays the one that was active at construction.
CompositorItem::CompositorItem(std::uint32_t id, MenuCompositor& compositor)
    : id_(id), bot_(&CompositorMgr::GetActiveBot()), compositor_(&compositor) {}

// The drawer notifiers hold a reference to this item, so they go before its members do. Within a
// destructor the call reaches this class's version, not a derived override.
CompositorItem::~CompositorItem() { ClearDrawerNotifiers(); }

void CompositorItem::NotifyModify(const EditorBase* /*editor*/, const FieldNames& /*fields*/) {
    if (!menu_item_.IsValid()) return;
    const PiDRect bounds = menu_item_.GetBoundsEditor().GetRect();
    const double width = compositor_->GetDestWidth();
    const double height = compositor_->GetDestHeight();
    const PixelPlacement now = ToPixels(bounds, width, height);
    // Both placements use the current destination size, so a resized destination alone does not
    // count as a change of the item.
    const PixelPlacement before = ToPixels(bounds_, width, height);
    // The old area is redrawn along with the new one, or the item's former picture would stay
    // behind.
    const auto damage = [&](ECR_Message message) {
        Notify(message);
        compositor_->SetNeedsRedraw();
        compositor_->InvalidateItemArea(now.rect);
        compositor_->InvalidateItemArea(before.rect);
    };
    if (now.width == before.width && now.height == before.height) {
        if (now.rect.x == before.rect.x && now.rect.y == before.rect.y) {
            Notify(kBoundsUnchanged);
        } else {
            // The extents match here, so scaled pictures can keep their size and just the place is
            // reported.
            damage(kItemMoved);
        }
    } else if (before.width >= 1 && (std::abs(bounds.width - bounds_.width) >= 1 / width ||
                                     std::abs(bounds.height - bounds_.height) >= 1 / height)) {
        // Truncated extents can differ after a tiny edit: 99.9 and 100.1 pixels give 99 and 100.
        // The change must therefore also reach a whole pixel in width or height. Nothing is sent
        // while the stored width is under a pixel.
        damage(kSizeChanged);
    }
    // Stored last, since the comparison above needs the old bounds, and stored even when no
    // message was sent.
    bounds_ = bounds;
}

void CompositorItem::SetEditors(const MenuCore::MenuItemEditor& menu_item, const PGCEditor& pgc,
                                bool do_register) {
    // Unregistering has to come before the new editors are stored, while menu_item_ and pgc_ still
    // name the ones that were registered.
    if (registered_) {
        UnregisterEditors();
        registered_ = false;
    }
    menu_item_ = menu_item;
    pgc_ = pgc;
    // A disabled menu item is kept but not registered, so enabling it later takes another call to
    // be registered here.
    if (do_register && menu_item_.IsValid() && !menu_item_.GetDisabled()) {
        registered_ = true;
        RegisterEditors();
    }
}

bool CompositorItem::IsShown() const { return shown_ && menu_item_.IsValid() && !menu_item_.GetDisabled(); }

bool CompositorItem::CheckNotifyID() {
    // Runs before the checks, so a move or resize is reported even when the content is unchanged
    // and the result is false.
    UpdateLayerRects();
    if (!menu_item_.IsValid()) return false;
    const std::uint32_t seen = menu_item_.GetNotifyID();
    if (seen == notify_id_) return false;
    // IDs are compared for difference, not order. The new one is stored before the caches are
    // reset, so one change resets them once.
    notify_id_ = seen;
    ResetCaches();
    Invalidate();
    return true;
}

// Skips the cache reset, for when the pictures already match the content; the next CheckNotifyID
// then reports just later changes.
void CompositorItem::SyncNotifyID() {
    if (menu_item_.IsValid()) notify_id_ = menu_item_.GetNotifyID();
}

void CompositorItem::Invalidate() { compositor_->InvalidateItem(*this); }

void CompositorItem::SetShown(bool shown) {
    shown_ = shown;
    Invalidate();
}

void CompositorItem::SetVideoEnabled(bool enabled) {
    video_enabled_ = enabled;
    Invalidate();
}

void CompositorItem::SetShadowOn(bool on) {
    if (menu_item_.IsValid()) {
        const MenuCore::ShadowLayerEditor layer = menu_item_.GetShadowLayer();
        // Writing only on a difference keeps repeated calls from raising the notify ID, which
        // CheckNotifyID would take as new content.
        if (layer.GetOn() != on) {
            layer.SetOn(on);
            menu_item_.RaiseNotifyID();
        }
    }
    shadow_on_ = on;
    Invalidate();
}

void CompositorItem::SetSubpictureEnabled(bool enabled) {
    subpicture_enabled_ = enabled;
    Invalidate();
}

void CompositorItem::SetHighlightEnabled(bool enabled) {
    highlight_enabled_ = enabled;
    Invalidate();
}

void CompositorItem::SetUIOverlayEnabled(bool enabled) {
    ui_overlay_enabled_ = enabled;
    Invalidate();
}

void CompositorItem::SetHighlightState(std::uint32_t state) {
    highlight_state_ = state;
    Invalidate();
}

void CompositorItem::SetFullContrast(bool full) {
    full_contrast_ = full;
    Invalidate();
}

// While layout is off, UpdateLayerRect and LayoutLayer return at once and layer_rect_ stays as it
// is. Turning it on does not lay anything out; the next layout call does.
void CompositorItem::SetLayoutEnabled(bool enabled) {
    layout_enabled_ = enabled;
    Invalidate();
}

void CompositorItem::SetCacheMergeMode(bool merge) {
    cache_merge_mode_ = merge;
    Invalidate();
}

void CompositorItem::UpdateLayerRect(int layer) { UpdateLayerRectIn(layer, compositor_->GetDestFrame()); }

void CompositorItem::UpdateLayerRectIn(int layer, const PiRect& monitor) {
    if (!menu_item_.IsValid() || !layout_enabled_) return;
    const PiRect before = ToWholePixels(layer_rect_);
    // Refreshed here too, so the next NotifyModify measures its change from this layout.
    bounds_ = menu_item_.GetBoundsEditor().GetRect();
    PiRect now;
    switch (layer) {
        case kWholeItem: now = menu_item_.GetBounds(monitor); break;
        case kImageLayer: now = menu_item_.GetImageLayerBounds(monitor); break;
        case kTextLayer: now = menu_item_.GetTextLayerBounds(monitor); break;
        case kThumbLayer: now = menu_item_.GetThumbLayerBounds(monitor); break;
        case kSubpictureLayer: now = menu_item_.GetSubpictureLayerBounds(monitor); break;
        default: return;
    }
    // Stored before the messages go out, so handlers read the new rectangle. It is stored even
    // when equal in whole pixels: an old x of 10.7 against a new 10 sends nothing but becomes 10.
    layer_rect_ = ToFloats(now);
    if (now == before) return;
    // An item that both moved and changed size reports the size alone.
    Notify(now.GetSize() == before.GetSize() ? kItemMoved : kSizeChanged);
    compositor_->InvalidateItemRect(ToFloats(before));
    compositor_->InvalidateItemRect(layer_rect_);
}

void CompositorItem::LayoutLayer(int layer, float width, float height) {
    if (!menu_item_.IsValid() || !layout_enabled_) return;
    UpdateLayerRectIn(layer, PiRect(PiPoint{}, PiSize(static_cast<std::int32_t>(width),
                                                      static_cast<std::int32_t>(height))));
}

void CompositorItem::AddDrawerNotifier(const EditorBase& editor) {
    drawers_.push_back(std::make_unique<ItemDrawerNotifier>(*this, editor));
}

void CompositorItem::ClearDrawerNotifiers() { drawers_.clear(); }

std::string CompositorItem::GetLabel() const {
    return menu_item_.IsValid() ? menu_item_.GetLabel() : std::string();
}

}  // namespace DidedCompositor
