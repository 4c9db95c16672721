// The thumbnail layer of a button: a picture of where its first jump leads, the frame of a chapter or a
// miniature of a menu, kept under the link so that it follows the destination when buttons are relinked.

#include <cstdlib>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "model/menus/model/jump_source.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/menu_item.h"
#include "render/items/primitives.h"
#include "render/items/scoped_primitives.h"
#include "render/items/text_item.h"
#include "render/items/video_frames.h"
#include "render/renderers/render_bot.h"

namespace DidedCompositor {
namespace {

// Items of a miniature narrower or lower than this are too small to show anything.
constexpr std::int32_t kSmallestMiniatureItem = 10;
// Menus that lead to each other nest no deeper than this; the innermost shows its background alone.
constexpr int kMaxMiniatureNesting = 8;
// The thumbnail is drawn from its scaled picture while that is within this many pixels of the layer's size.
constexpr std::int32_t kScaledSlack = 1;

// An empty `sf_name` means that the link leads nowhere, and callers test that before they use the
// other fields.
struct LinkSource {
    std::string sf_name;
    std::uint32_t stream_id = 0;
    double time = 0;
};

// Only the command at index 0 is followed; later commands of the button have no part in its
// thumbnail.
LinkSource ResolveLink(const ZREditor& root, const MenuCore::MenuItemEditor& item) {
    LinkSource source;
    ResolveJumpSource(root, item.GetHLILayer().GetHLICommandArray(), 0, source.sf_name, source.stream_id,
                      source.time);
    return source;
}

/// Whether a frame that could not be decoded may leave its picture empty: a missing decoder may not.
bool MayStayEmpty(const QK_X& error) { return !error.Is(msg::kUnimplemented); }

}  // namespace

// Without the separator the pairs "A1", "2" and "A", "12" would both give "A12" and share a
// picture.
std::string MakeLinkKey(const std::string& pgc, const std::string& sub_destination) {
    // A unit separator cannot occur in a node name.
    return pgc + '\x1F' + sub_destination;
}

// The order matters: the layout comes first because decoding asks for a frame of the layer's size,
// and the link is followed before the source is tested because that may swap or empty the cache.
void MenuItem::DrawThumbLayer() {
    if (!GetMenuItem().IsThumbLayerOn()) return;
    Layout(kThumbLayer);
    const PiRect layer = ToWholePixels(GetLayerRect());
    std::string pgc;
    std::string sub_destination;
    // Zero means that a destination was found. Otherwise the key and the picture stay as they
    // were.
    if (GetMenuItem().GetButtonDestination(pgc, sub_destination) == 0) {
        FollowLink(MakeLinkKey(pgc, sub_destination));
    }
    if (!thumb_cache_->HasSource() && !RenderThumbCache(*thumb_cache_)) return;
    bool exact = true;
    if (thumb_cache_->HasScaled()) {
        const PiSize scaled = thumb_cache_->GetScaledSize();
        // With a scaled picture of 100 x 75, a layer of 101 x 74 still counts as exact, while one
        // of 102 x 75 does not.
        exact = std::abs(scaled.width - layer.width) <= kScaledSlack &&
                std::abs(scaled.height - layer.height) <= kScaledSlack;
    }
    DrawCache(*thumb_cache_, false, {}, exact);
}

// The first key is merely noted, so a picture set before the first drawing survives. A later,
// different key means a relink: the picture is taken from the button found under the new key, or
// else dropped to be made afresh.
void MenuItem::FollowLink(const std::string& key) {
    if (link_key_.empty()) link_key_ = key;
    if (link_key_ == key) return;
    auto* other = dynamic_cast<MenuItem*>(GetCompositor().FindMenuItemByLink(key));
    if (other != nullptr && other != this && other->GetThumbCache() != nullptr) {
        // ReleaseCache gives the other button a new empty cache in place of the one taken, so its
        // own pointer stays usable and it renders again when drawn.
        std::unique_ptr<CompositorCache> taken = other->ReleaseCache(other->GetThumbCacheHandle());
        DeleteCache(*thumb_cache_);
        // The raw pointer is read before ownership moves on to AddCache; after the move `taken` is
        // null.
        thumb_cache_ = taken.get();
        thumb_cache_->SetOwner(this);
        AddCache(std::move(taken));
    } else {
        // With the cache empty, DrawThumbLayer goes on to render the new destination.
        thumb_cache_->Clear();
    }
    link_key_ = key;
}

// Works in stages, from frame to source to scaled picture. A frame already in the cache, such as
// one set by SetThumbFrame, is used instead of decoding. False means that there is nothing to
// draw.
bool MenuItem::RenderThumbCache(CompositorCache& cache) {
    if (!GetMenuItem().IsValid() || !GetPGC().IsValid()) return false;
    const ZREditor root = GetPGC().GetZREditor();
    const LinkSource source = ResolveLink(root, GetMenuItem());
    if (source.sf_name.empty()) return false;
    const SFEditor entry = root.GetSF(source.sf_name);
    try {
        if (entry.IsValid() && entry.GetIsMenu()) {
            if (!cache.HasFrame()) {
                cache.Clear();
                LoadMenuBackground(entry.GetMenuEditor(), cache, nullptr);
            }
            // The buttons are drawn over the background even when the frame was handed in, and
            // fill its whole bounds.
            if (cache.HasFrame()) RenderMenuMiniature(source.sf_name, cache, cache.GetFrame()->GetBounds());
        } else {
            if (!cache.HasFrame()) {
                cache.Clear();
                DecodeThumbFrame(root, source.sf_name, source.stream_id,
                                 source.time + GetMenuItem().GetThumbLayer().GetStreamPos(),
                                 *cache.GetFrame(), ToWholePixels(GetLayerRect()).GetSize());
            }
            const MenuCore::ThumbLayerEditor thumb = GetMenuItem().GetThumbLayer();
            if (thumb.HasAlphaMask() && !cache.HasAlpha()) LoadAlphaMask(thumb.GetAlphaMask(), cache);
        }
    } catch (const QK_X& error) {
        // A missing decoder is passed on to the caller. After any other QK_X the cache is emptied
        // and the layer is left undrawn this time.
        if (!MayStayEmpty(error)) throw;
        cache.Clear();
        return false;
    }
    if (!cache.HasFrame()) return false;
    // The source is made from the frame, so the frame may be let go only after this step.
    SourceFromFrame(cache);
    cache.ResetFrame();
    PrepareScaled(cache);
    return true;
}

void MenuItem::LoadMenuBackground(const MenuCore::MenuEditor& menu, CompositorCache& cache,
                                  const PiRect* area) {
    const ZREditor root = GetPGC().GetZREditor();
    const StreamReference background =
        MenuCoreMacros::GetMenuBackgroundStreamRef(MenuCoreMacros::GetPGCForMenu(menu));
    const MenuCore::MenuItemEditor item = menu.GetBackground();
    // The position in the background and the time of its own link add up: a position of 2 with a
    // link at 5 decodes the frame at 7.
    double time = item.GetThumbLayer().GetStreamPos();
    if (const LinkSource own = ResolveLink(root, item); !own.sf_name.empty()) time += own.time;
    // Nested menus draw into the frame of the outermost one. A frame that exists must be kept
    // here, or what was already drawn around `area` would be lost.
    if (cache.GetFrame() == nullptr) cache.ResetFrame();
    DecodeVideoFrame(root, background.sf_name, background.stream_id, time, *cache.GetFrame(), area, true);
}

// Draws a menu inside another one's miniature: its background into `area`, then its items on top
// unless the nesting limit is reached. At depth 8 the recursion ends with the background.
void MenuItem::RenderMenuThumbnail(const std::string& menu_session, CompositorCache& cache,
                                   const PiRect& area, int depth) {
    const SFEditor entry = GetPGC().GetZREditor().GetSF(menu_session);
    if (!entry.IsValid() || !entry.GetIsMenu()) return;
    LoadMenuBackground(entry.GetMenuEditor(), cache, &area);
    if (depth < kMaxMiniatureNesting) RenderMenuMiniature(menu_session, cache, area, depth);
}

// Draws the items of a menu into `area` of the cache's frame, which must already hold the
// background. It calls RenderMenuThumbnail for buttons that lead to menus, and that calls back
// here one level deeper.
void MenuItem::RenderMenuMiniature(const std::string& menu_session, CompositorCache& cache,
                                   const PiRect& area, int depth) {
    WinPIPixmap* target = cache.GetFrame();
    if (target == nullptr || !cache.HasFrame() || area.IsEmpty()) return;
    const ZREditor root = GetPGC().GetZREditor();
    const SFEditor entry = root.GetSF(menu_session);
    if (!entry.IsValid() || !entry.GetIsMenu()) return;
    const MenuCore::MenuEditor menu = entry.GetMenuEditor();
    // Destination sizes are 64-bit like the products below, so multiplying two large coordinates
    // does not overflow. They are also the divisors and must not be zero when an item is placed.
    const std::int64_t width = GetCompositor().GetDestWidth();
    const std::int64_t height = GetCompositor().GetDestHeight();
    const PiRect frame(PiPoint{},
                       PiSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    // Item 0 is the background, which is already in the frame.
    for (std::uint32_t index = 1; index < menu.GetMenuItemCount(); ++index) {
        const MenuCore::MenuItemEditor item = menu.GetMenuItem(index);
        if (item.GetDisabled()) continue;
        const PiRect bounds = item.GetBounds(frame, GetMinimumSize());
        // Maps destination coordinates into `area`, rounding toward zero. With a destination of
        // 720 x 480 and an area of 180 x 120 at (10, 20), an item of 144 x 96 at (360, 240)
        // becomes 36 x 24 at (100, 80).
        const PiRect miniature(
            PiPoint{static_cast<std::int32_t>(area.x + bounds.x * std::int64_t{area.width} / width),
                    static_cast<std::int32_t>(area.y + bounds.y * std::int64_t{area.height} / height)},
            PiSize(static_cast<std::int32_t>(bounds.width * std::int64_t{area.width} / width),
                   static_cast<std::int32_t>(bounds.height * std::int64_t{area.height} / height)));
        if (miniature.width < kSmallestMiniatureItem || miniature.height < kSmallestMiniatureItem) continue;
        // An item with text shows the text alone; its link is not followed.
        if (item.IsTextLayerOn()) {
            DrawMiniatureText(item, *target, miniature, area);
            continue;
        }
        if (!item.HasHLI()) continue;
        const LinkSource source = ResolveLink(root, item);
        if (source.sf_name.empty()) continue;
        const SFEditor destination = root.GetSF(source.sf_name);
        // Caught per item, so one frame that cannot be decoded does not stop the buttons after it.
        // A missing decoder still ends the whole miniature.
        try {
            if (destination.IsValid() && destination.GetIsMenu()) {
                // A menu no smaller than the one it sits in would nest without end: it shows its background.
                const bool smaller = miniature.width < area.width || miniature.height < area.height;
                RenderMenuThumbnail(source.sf_name, cache, miniature,
                                    smaller ? depth + 1 : kMaxMiniatureNesting);
            } else {
                DecodeVideoFrame(root, source.sf_name, source.stream_id,
                                 source.time + item.GetThumbLayer().GetStreamPos(), *target, &miniature,
                                 true);
            }
        } catch (const QK_X& error) {
            if (!MayStayEmpty(error)) throw;
        }
    }
}

void MenuItem::DrawMiniatureText(const MenuCore::MenuItemEditor& item, PIPixmap& target, const PiRect& to,
                                 const PiRect& area) {
    // The item's own font and colour, whatever the bot held.
    PiFont font = MenuTextFont(item.GetTextFontProperties());
    DidedSurface::PiSolidBrush brush({0, 0, 0, 255});
    if (const MenuCore::HSLEditor color = item.GetTextFontColor(); color.IsValid()) {
        const ColorConversion::RGB rgb = color.GetRGBProperties();
        brush = DidedSurface::PiSolidBrush({rgb.red, rgb.green, rgb.blue, 255});
    }
    // The font and brush are declared before this object, so they outlive it and are still valid
    // when it is destroyed at the end of the method.
    const ScopedPrimitives drawing(GetBot(), &font, &brush);
    const std::unique_ptr<WinPIPixmap> text =
        DrawTextPicture(GetBot(), item.GetText(), to.GetSize(), item.GetTextAlignment(), area.GetSize());
    target.StretchBits(*text, to, text->GetBounds());
}

}  // namespace DidedCompositor
