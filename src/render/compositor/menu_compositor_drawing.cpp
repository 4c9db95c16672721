// What a menu compositor draws into and how: its destination and pixmap, the layers that are switched
// on, the region to draw again, and the passes that draw its items, the lowest index first.

#include <algorithm>

#include "core/errors/qk_x.h"
#include "model/menus/values/shadow_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/shadow_info.h"
#include "render/items/text_item.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"
#include "render/renderers/render_mgr.h"

namespace DidedCompositor {
namespace {

// The near edges are compared strictly and the far edges inclusively, so an item that ends exactly
// where the rectangle begins still counts: x 0 and width 10 meets a rectangle at x 10. One that
// begins at the rectangle's far edge does not.
bool Meets(const PiFRect& item, const PiFRect& rect) {
    return item.x < rect.x + rect.width && item.y < rect.y + rect.height && item.x + item.width >= rect.x &&
           item.y + item.height >= rect.y;
}

}  // namespace

// Destination and pixmap.

void MenuCompositor::SetDestSize(std::uint32_t width, std::uint32_t height) {
    // This comes first because it throws for an impossible size, and the old width and height must
    // then still stand.
    EnsurePixmapContext(width, height);
    width_ = width;
    height_ = height;
    if (menu_->IsValid() && !items_.empty()) {
        BuildItems();
        ClearPixmap();
        // The items have just been rebuilt and the pixmap cleared. Each item hears of the new size
        // before it is told to rebuild the pictures that were scaled for the old one.
        for (const auto& [id, item] : items_) {
            item->Notify(kSizeChanged);
            item->Notify(kRebuildScaledCaches);
        }
    }
    needs_redraw_ = true;
}

// Keeps the present context when its pixmap already has exactly this size, and otherwise replaces
// it with a new one from the manager.
void MenuCompositor::EnsurePixmapContext(std::uint32_t width, std::uint32_t height) {
    if (context_ != nullptr) {
        const PIPixmap* pixmap = context_->GetPixmap();
        if (pixmap != nullptr && static_cast<std::uint32_t>(pixmap->GetWidth()) == width &&
            static_cast<std::uint32_t>(pixmap->GetHeight()) == height) {
            return;
        }
    }
    // A size no pixmap can have is refused before the context that the compositor has goes.
    std::unique_ptr<PIPixmap> pixmap =
        width > 0x7FFF || height > 0x7FFF
            ? nullptr
            : MakeCompositorPixmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 0);
    // Reached with null for a side above 32767, or when no pixmap could be made. A width of 40000
    // throws here, with `context_` untouched.
    if (!pixmap) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    CompositorPixmapContext& context = CompositorMgr::GetInitialized().NewPixmapContext(std::move(pixmap));
    SetPixmapContext(&context);
}

// Takes the context over: whatever was held before is deleted through the manager. Passing the
// held context again must do nothing, or it would be deleted and then kept.
void MenuCompositor::SetPixmapContext(CompositorPixmapContext* context) {
    if (context == context_) return;
    ReleasePixmapContext();
    context_ = context;
}

void MenuCompositor::ReleasePixmapContext() {
    if (context_ == nullptr) return;
    // Without a manager there is nothing to delete the context through, and only the pointer is
    // forgotten.
    if (CompositorMgr* manager = CompositorMgr::GetCompositorMgr()) manager->DeletePixmapContext(*context_);
    context_ = nullptr;
}

CompositorPixmapContext& MenuCompositor::GetPixmapContext() {
    MakeDueClear();
    if (context_ != nullptr) return *context_;
    return CompositorMgr::GetInitialized().GetSharedCompositor().GetPixmapContext();
}

WinPIPixmap* MenuCompositor::GetPixmapPtr() {
    MakeDueClear();
    if (context_ != nullptr) return dynamic_cast<WinPIPixmap*>(context_->GetPixmap());
    return CompositorMgr::GetInitialized().GetSharedCompositor().GetPixmapPtr();
}

PiRect MenuCompositor::GetDestFrame() const {
    return {PiPoint{}, PiSize(static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_))};
}

PiRect MenuCompositor::GetDestRect() const {
    return {PiPoint{static_cast<std::int32_t>(origin_x_), static_cast<std::int32_t>(origin_y_)},
            PiSize(static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_))};
}

void MenuCompositor::ClearPixmap() {
    if (clears_held_)
        clear_due_ = true;
    else
        FillRect(GetDestRect(), 0);
    // A fill made at once has marked this area already. For a held clear this is what marks it.
    Invalidate(GetDestRect());
}

void MenuCompositor::MakeHeldClear() {
    clears_held_ = false;
    MakeDueClear();
}

void MenuCompositor::MakeDueClear() {
    if (!clear_due_) return;
    // Reset before filling, because `Fill` asks for the pixmap context, which calls this method
    // again; the second call must find nothing due.
    clear_due_ = false;
    // The rectangle is read now, not when the clear was noted, so a size set in between is
    // covered.
    Fill(GetDestRect(), 0);
}

// A noted clear is made first; made later, it would wipe out this fill.
void MenuCompositor::FillRect(const PiRect& rect, float depth) {
    MakeDueClear();
    Fill(rect, depth);
}

void MenuCompositor::Fill(const PiRect& rect, float depth) {
    // Without blending the black replaces what is there.
    bot_->SetBlending(false);
    bot_->FillRect(GetPixmapContext(), PiFRect::FromPiRect(rect), depth, PiColor{0, 0, 0, 1});
    Invalidate(rect);
}

// Layer switches.

template <typename Set>
void MenuCompositor::ForEachItem(Set set) {
    for (const auto& [id, item] : items_) set(*item);
    NotifyCompositorClients();
}

void MenuCompositor::SetVideoEnabled(bool enabled) {
    if (enabled == video_enabled_) return;
    // The draw passes only lay items over what is there, so a layer that goes away has to be wiped
    // out first. Switching one on needs no clear. The other layer switches follow the same rule.
    if (!enabled) ClearPixmap();
    video_enabled_ = enabled;
    ForEachItem([&](CompositorItem& item) { item.SetVideoEnabled(video_enabled_); });
}

void MenuCompositor::SetSubpictureEnabled(bool enabled) {
    if (enabled == subpicture_enabled_) return;
    if (!enabled) ClearPixmap();
    // With suppression on in a Video CD project, asking for true stores false. The items and
    // clients are still told.
    subpicture_enabled_ = suppress_cd_subpictures_ && IsVideoCDProject() ? false : enabled;
    ForEachItem([&](CompositorItem& item) { item.SetSubpictureEnabled(subpicture_enabled_); });
}

void MenuCompositor::SetHighlightEnabled(bool enabled) {
    if (enabled == highlight_enabled_) return;
    if (!enabled) ClearPixmap();
    highlight_enabled_ = enabled;
    ForEachItem([&](CompositorItem& item) { item.SetHighlightEnabled(highlight_enabled_); });
}

void MenuCompositor::SetUIOverlayEnabled(bool enabled) {
    if (enabled == ui_overlay_enabled_) return;
    if (!enabled) ClearPixmap();
    ui_overlay_enabled_ = enabled;
    ForEachItem([&](CompositorItem& item) { item.SetUIOverlayEnabled(ui_overlay_enabled_); });
}

void MenuCompositor::SetFullContrast(bool full) {
    if (full == full_contrast_) return;
    // Contrast changes how items look in both directions, so this clears either way.
    ClearPixmap();
    full_contrast_ = full;
    ForEachItem([&](CompositorItem& item) { item.SetFullContrast(full_contrast_); });
}

// The region to draw again.

void MenuCompositor::Invalidate(const PiRect& rect) {
    dirty_ = true;
    needs_redraw_ = true;
    dirty_region_.Unite(rect);
}

void MenuCompositor::InvalidateItemRect(const PiFRect& rect) { InvalidateItemArea(bot_->ToPiRect(rect)); }

void MenuCompositor::InvalidateItemArea(const PiRect& rect) {
    // An empty rectangle marks nothing, not even the redraw flag.
    if (rect.IsEmpty()) return;
    PiRect area = rect;
    if (shadows_enabled_ && pgc_->IsValid()) {
        // An item's soft shadow reaches past its rectangle by its blur, one pixel right and two down.
        const auto blur = static_cast<std::int32_t>(UsableBlur(GetDefaultShadow().GetBlur()));
        // With a blur of 4, an item at 100, 50 of 40 x 20 has a shadow area at 97, 48 of 48 x 28,
        // and the union is that larger area.
        area.Unite(PiRect(PiPoint{rect.x + 1 - blur, rect.y + 2 - blur},
                          PiSize(rect.width + 2 * blur, rect.height + 2 * blur)));
    }
    area.ClipTo(GetDestRect());
    Invalidate(area);
}

void MenuCompositor::InvalidateItem(const CompositorItem& item) { InvalidateItemRect(item.GetLayerRect()); }

void MenuCompositor::ClearDirty() {
    dirty_ = false;
    needs_redraw_ = false;
    dirty_region_ = PiRect();
}

// Drawing.

std::vector<CompositorItem*> MenuCompositor::SortedItems() const {
    std::vector<CompositorItem*> sorted;
    sorted.reserve(items_.size());
    for (const auto& [id, item] : items_) sorted.push_back(item.get());
    // The map hands the items over by id, and the stable sort keeps that order among items of
    // equal index.
    std::stable_sort(sorted.begin(), sorted.end(), [](const CompositorItem* a, const CompositorItem* b) {
        return a->GetIndex() < b->GetIndex();
    });
    return sorted;
}

// Expects `items` sorted by index; a null `within` draws without testing positions.
void MenuCompositor::DrawPasses(const std::vector<CompositorItem*>& items, const PiFRect* within) {
    const auto meets = [&](const CompositorItem& item) {
        return within == nullptr || Meets(item.GetLayerRect(), *within);
    };
    for (CompositorItem* item : items) {
        // Looks for the first shown item of index 0 and stops there, even if it lies outside the
        // region. Hidden ones are passed over, so a shown one behind them can take the place.
        if (item->GetIndex() != 0 || !item->IsShown()) continue;
        if (meets(*item)) item->Draw();
        break;
    }
    for (CompositorItem* item : items) {
        if (!item->IsTextItem() && item->GetIndex() != 0 && item->IsShown() && meets(*item)) item->Draw();
    }
    // Text lies above everything else.
    for (CompositorItem* item : items) {
        if (item->IsTextItem() && item->IsShown() && meets(*item)) item->Draw();
    }
    if (!video_enabled_) return;
    // A player lays the subpicture over the still, labels and all.
    for (CompositorItem* item : items) {
        if (item->IsShown() && meets(*item)) item->DrawOverPicture();
    }
}

PiRect MenuCompositor::DrawItemsInRect(const PiRect& rect) {
    if (rect == PiRect()) return rect;
    // A noted clear covers the whole destination, so it has to be made before the clip narrows
    // drawing to `rect`.
    MakeDueClear();
    bot_->Setup();
    CompositorPixmapContext& context = GetPixmapContext();
    context.SetClip(rect);
    const PiFRect within = PiFRect::FromPiRect(rect);
    DrawPasses(SortedItems(), &within);
    context.ResetClip();
    bot_->Flush(context);
    return rect;
}

void MenuCompositor::DrawAllItems() { DrawPasses(SortedItems(), nullptr); }

PiRect MenuCompositor::DrawRect(const PiRect& rect) {
    DrawItemsInRect(rect);
    // Forgets the whole dirty region, including what lies outside `rect`.
    ClearDirty();
    return rect;
}

PiRect MenuCompositor::UpdateDirty() {
    // Read after the items are refreshed, so that whatever they invalidate in doing so is drawn by
    // this same call.
    UpdateItems();
    // A copy: drawing clears the region.
    const PiRect region = dirty_region_;
    const PiRect drawn = DrawRect(region);
    ClearDirty();
    return drawn;
}

void MenuCompositor::DrawAll(const PiRect& /*rect*/) {
    // Made even when there is no valid menu, so the pixmap is then left cleared.
    MakeDueClear();
    if (!menu_->IsValid()) return;
    bot_->Setup();
    // Also drops the mark that the clear above has just set. Since it comes before the items draw,
    // anything they invalidate meanwhile stays marked.
    ClearDirty();
    DrawAllItems();
    bot_->Flush(GetPixmapContext());
}

void MenuCompositor::UpdateAll() {
    UpdateItems();
    // `DrawAll` returns early without a valid menu; the region is forgotten in that case too.
    ClearDirty();
    DrawAll(GetDestRect());
}

void MenuCompositor::UpdateItems() {
    for (const auto& [id, item] : items_) item->CheckNotifyID();
}

}  // namespace DidedCompositor
