#include "render/items/menu_item.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/color_conversion.h"
#include "menus/model/color_info_editor.h"
#include "menus/model/menu_core_macros.h"
#include "menus/model/menu_editor.h"
#include "pixmap/win_gdi_pixmap.h"
#include "pixmap/win_pixmap.h"
#include "pixmap/win_pixmap_utils.h"
#include "project/navigation/command_editor.h"
#include "project/navigation/entry_point_editor.h"
#include "project/root/zr_editor.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/primitives.h"
#include "render/items/scoped_primitives.h"
#include "render/items/video_frames.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"
#include "schema/deduva/color_palette.h"
#include "streams/highlight/hli_color_editor.h"

namespace DidedCompositor {
namespace {

constexpr PiColor kOpaqueWhite{1, 1, 1, 1};
constexpr PiColor kOpaqueBlack{0, 0, 0, 1};
constexpr PiColor kHalfBlack{0, 0, 0, 0.5F};
constexpr PiColor kHandleGreen{0, 1, 0, 1};
constexpr PiColor kLockedHandleRed{1, 0, 0, 1};

// Contrasts run from 0, clear, to 15, opaque.
constexpr unsigned long kFullContrast = 15;

// The number box sits inside the button's frame, and its number is drawn as the authoring view always drew
// it.
constexpr PiSize kNumberBoxSize{22, 16};
constexpr std::uint32_t kNumberFontSize = 11;

// A subpicture picture's pixel shows only from half opacity up; the rest is clear white.
constexpr std::uint8_t kShownAlpha = 0x80;
constexpr std::uint32_t kClearWhite = 0x00FFFFFF;

// The fixed key colours of a subpicture picture drawn in no colour set: black, red and blue.
constexpr std::array<std::uint32_t, 3> kFixedKeys{0xFF000000, 0xFFFF0000, 0xFF0000FF};

constexpr std::string_view kEntryPointTimeField = "pgcRelativeTime";

PiRect Shrunk(const PiRect& rect, std::int32_t by) {
    return {PiPoint{rect.x + by, rect.y + by}, PiSize(rect.width - 2 * by, rect.height - 2 * by)};
}

PiRect Moved(const PiRect& rect, PiPoint by) { return {rect.GetOrigin() + by, rect.GetSize()}; }

PixelColor FromARGB(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

/// Four bytes in the order that pixels keep them.
void StoreKey(std::uint8_t* entry, std::uint32_t argb) { StoreBgra(entry, FromARGB(argb)); }

}  // namespace

WinGDIPIPixmap* AdoptAsSource(PIPixmap* pixmap) {
    if (pixmap == nullptr) return nullptr;
    auto* drawable = dynamic_cast<WinGDIPIPixmap*>(pixmap);
    if (drawable != nullptr && drawable->GetDepth() == 32) return drawable;
    std::unique_ptr<PIPixmap> given(pixmap);
    auto source = std::make_unique<WinGDIPIPixmap>(pixmap->GetWidth(), pixmap->GetHeight(), 32);
    if (!source->GetBounds().IsEmpty())
        source->StretchBits(*pixmap, source->GetBounds(), pixmap->GetBounds());
    return source.release();
}

namespace {

/// A frame handed in, as a pixmap that a cache keeps frames in.
WinPIPixmap* AsFrame(PIPixmap* pixmap) {
    if (pixmap == nullptr) return nullptr;
    auto* frame = dynamic_cast<WinPIPixmap*>(pixmap);
    if (frame != nullptr && dynamic_cast<WinGDIPIPixmap*>(pixmap) == nullptr) return frame;
    std::unique_ptr<PIPixmap> given(pixmap);
    auto copy = std::make_unique<WinPIPixmap>(pixmap->GetWidth(), pixmap->GetHeight(), 32);
    if (!copy->GetBounds().IsEmpty()) copy->StretchBits(*pixmap, copy->GetBounds(), pixmap->GetBounds());
    return copy.release();
}

Stream::HLIColorEditor ContrastOfState(const MenuCore::ColorInfoEditor& colors, unsigned long state) {
    switch (state) {
        case kSelectedState:
            return colors.GetHLIButtonColor1().GetSelectionContrast<Stream::HLIColorEditor>();
        case kActivatedState: return colors.GetHLIButtonColor1().GetActionContrast<Stream::HLIColorEditor>();
        default: return colors.GetSPUContrast();
    }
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
    for (CompositorCache* cache : {image_cache_, thumb_cache_, subpicture_cache_}) DeleteCache(*cache);
}

// Layout.

void MenuItem::Layout(int layer) {
    LayoutLayer(layer, static_cast<float>(GetCompositor().GetDestWidth()),
                static_cast<float>(GetCompositor().GetDestHeight()));
}

PiRect MenuItem::PlacedLayerRect() const {
    const gt::Point<float> origin = GetOrigin();
    return Moved(ToWholePixels(GetLayerRect()),
                 {static_cast<std::int32_t>(origin.x), static_cast<std::int32_t>(origin.y)});
}

void MenuItem::FillPlaced(const PiRect& rect, const PiColor& color) {
    CompositorPixmapContext& context = GetCompositor().GetPixmapContext();
    GetBot().FillRect(context, PiFRect::FromPiRect(rect), static_cast<float>(GetIndex()), color);
}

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

void MenuItem::ListenToLinkedEntryPoint() {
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
    entry_point_ = entry;
    entry_notifier_ = std::make_unique<ItemDrawerNotifier>(*this, entry);
}

bool MenuItem::IsLinkEditor(const EditorBase& editor) const {
    return std::ranges::find(link_editors_, editor) != link_editors_.end();
}

void MenuItem::UnregisterEditors() {
    ClearDrawerNotifiers();
    entry_notifier_.reset();
    entry_point_ = {};
    link_editors_.clear();
}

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

void MenuItem::Notify(ECR_Message message, unsigned long /*value*/, void* /*data*/) {
    const auto needs_scaled = [](const CompositorCache* cache) {
        return cache->HasSource() && !cache->HasScaled();
    };
    switch (message) {
        case kRebuildScaledCaches:
            if (needs_scaled(image_cache_)) {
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
                PrepareScaled(*subpicture_cache_, GetMenuItem().GetSubpictureLayerBounds(dest));
            }
            break;
        case kSizeChanged:
            for (CompositorCache* cache : {image_cache_, thumb_cache_, subpicture_cache_}) {
                if (cache->HasSource() && cache->HasScaled()) cache->DropScaled();
            }
            break;
        case kLinkChanged:
            if (GetIndex() != 0) break;
            image_cache_->Clear();
            Invalidate();
            GetCompositor().NotifyCompositor(kItemsChanged, 0, nullptr);
            break;
        default: break;
    }
}

// Caches.

void MenuItem::ResetSubpictureCache() { subpicture_cache_->Clear(); }

void MenuItem::DropScaledCaches() {
    for (CompositorCache* cache : {thumb_cache_, subpicture_cache_, image_cache_}) cache->DropScaled();
}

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
PIPixmap* MenuItem::TakeThumbSource() { return thumb_cache_->TakeSource(); }
PIPixmap* MenuItem::TakeImageSource() { return image_cache_->TakeSource(); }
PIPixmap* MenuItem::TakeSubpictureSource() { return subpicture_cache_->TakeSource(); }

void MenuItem::SetLayerSource(CompositorCache* cache, int layer, PIPixmap* pixmap) {
    if (cache == nullptr) {
        delete pixmap;
        return;
    }
    cache->Clear();
    cache->SetSource(AdoptAsSource(pixmap));
    Layout(layer);
    SyncNotifyID();
}

void MenuItem::SetThumbSource(PIPixmap* pixmap) {
    SetLayerSource(CacheOfLayer(kThumbLayer), kThumbLayer, pixmap);
}
void MenuItem::SetImageSource(PIPixmap* pixmap) {
    SetLayerSource(CacheOfLayer(kImageLayer), kImageLayer, pixmap);
}
void MenuItem::SetSubpictureSource(PIPixmap* pixmap) {
    SetLayerSource(CacheOfLayer(kSubpictureLayer), kSubpictureLayer, pixmap);
}

void MenuItem::SetThumbFrame(PIPixmap* pixmap) {
    thumb_cache_->Clear();
    thumb_cache_->SetFrame(AsFrame(pixmap));
    Layout(kThumbLayer);
    SyncNotifyID();
}

void MenuItem::SetThumbCacheFromFrame(const PIPixmap& frame) {
    thumb_cache_->Clear();
    auto copy = std::make_unique<WinPIPixmap>(frame.GetWidth(), frame.GetHeight(), 32);
    if (!copy->GetBounds().IsEmpty()) copy->StretchBits(frame, copy->GetBounds(), frame.GetBounds());
    thumb_cache_->SetFrame(copy.release());
    Layout(kThumbLayer);
    SourceFromFrame(*thumb_cache_);
    thumb_cache_->ResetFrame();
    PrepareScaled(*thumb_cache_);
    SyncNotifyID();
}

std::uint32_t MenuItem::GetThumbCacheHandle() const { return FindCacheId(*thumb_cache_); }

CompositorCache* MenuItem::ReleaseCache(std::uint32_t id) {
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

void MenuItem::SetHighlightState(unsigned long state) {
    CacheItem::SetHighlightState(state);
    if (subpicture_cache_->HasSource()) ResetSubpictureCache();
}

// Drawing.

void MenuItem::Draw() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid() || item.GetDisabled()) return;
    if (IsVideoEnabled()) {
        DrawVideoLayers();
    } else if (!item.HasHLI()) {
        // Outside the picture, what is not a button masks the subpicture.
        Layout(kImageLayer);
        FillPlaced(PlacedLayerRect(), kOpaqueWhite);
    }
    if (IsSubpictureEnabled()) DrawSubpictureLayer();
    if (IsHighlightEnabled()) DrawButtonFrame();
    const bool pictured = (item.IsImageLayerOn() || item.IsTextLayerOn() || item.IsThumbLayerOn() ||
                           item.IsSubpictureLayerOn()) &&
                          IsVideoEnabled();
    const bool shaped = item.IsSubpictureLayerOn() && IsSubpictureEnabled();
    const bool framed = item.HasHLI() && IsHighlightEnabled();
    if (IsUIOverlayEnabled() && (pictured || shaped || framed)) DrawSelection();
}

void MenuItem::DrawVideoLayers() {
    DrawImageLayer();
    DrawThumbLayer();
}

void MenuItem::FillImageCache() {
    image_cache_->Clear();
    RefreshImageCache(*image_cache_);
}

void MenuItem::DrawImageLayer() {
    if (!GetMenuItem().IsImageLayerOn()) return;
    Layout(kImageLayer);
    if (!image_cache_->HasSource()) {
        FillImageCache();
    } else if (!image_cache_->HasScaled()) {
        // A picture handed in, or one whose scaled form went with an earlier size, is scaled as loaded
        // ones are, shadow included.
        MakeShadowedScaled(*image_cache_);
    }
    const bool background = GetIndex() == 0;
    // Black shows where the background's picture does not cover its layer, or lets it through.
    const bool covered = image_cache_->IsScaledOpaque() &&
                         image_cache_->GetScaledSize() == ToWholePixels(GetLayerRect()).GetSize();
    if (background && !covered) FillPlaced(PlacedLayerRect(), kOpaqueBlack);
    DrawCache(*image_cache_, !background, {}, true);
}

void MenuItem::DrawSubpictureLayer() {
    if (!GetMenuItem().IsSubpictureLayerOn()) return;
    Layout(kSubpictureLayer);
    switch (GetMenuItem().GetSubpictureLayer().GetSource()) {
        case MenuCore::eSubpictureSource::Fill:
        case MenuCore::eSubpictureSource::FillAlias: DrawSubpictureFill(); break;
        case MenuCore::eSubpictureSource::Stream: DrawSubpictureStream(); break;
        default: break;
    }
}

void MenuItem::DrawHighlightFill() {
    const unsigned long state = GetHighlightState();
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    GetHighlightColorRGB(state, kPatternPart, red, green, blue);
    const float contrast = static_cast<float>(GetHighlightContrast(state, kPatternPart));
    RenderBot& bot = GetBot();
    bot.SetBlending(true);
    FillPlaced(PlacedLayerRect(), {red / 255.0F, green / 255.0F, blue / 255.0F, contrast / kFullContrast});
    bot.Flush(GetCompositor().GetPixmapContext());
}

void MenuItem::FillCacheWithHighlight(CompositorCache& cache) {
    if (cache.HasScaled()) {
        unsigned char red = 0;
        unsigned char green = 0;
        unsigned char blue = 0;
        GetHighlightColorRGB(GetHighlightState(), kPatternPart, red, green, blue);
        const auto alpha =
            static_cast<std::uint8_t>(GetHighlightContrast(GetHighlightState(), kPatternPart) * 17);
        if (PIPixmap* target = GetCompositor().GetPixmapContext().GetPixmap()) {
            cache.PaintScaled(*target, {red, green, blue, alpha});
        }
    }
    DrawCache(cache, false, {}, true);
}

void MenuItem::DrawSubpictureStream() {
    Layout(kSubpictureLayer);
    const PiSize size = ToWholePixels(GetLayerRect()).GetSize();
    if (!subpicture_cache_->HasSource()) {
        const StreamRefEditor stream = GetMenuItem().GetSubpictureLayer().GetStreamRef();
        if (stream.GetSFRef().empty()) return;
        subpicture_cache_->ResetFrame();
        try {
            DecodeVideoFrame(GetPGC().GetZREditor(), stream.GetSFRef(), stream.GetStreamID(), 0,
                             *subpicture_cache_->GetFrame(), nullptr, false);
        } catch (const QK_X& error) {
            // A shape that cannot be loaded leaves the layer undrawn this time.
            if (error.Is(msg::kUnimplemented)) throw;
            subpicture_cache_->ResetFrame();
            return;
        }
        if (!subpicture_cache_->HasFrame()) return;
        auto frame = std::make_unique<WinPIPixmap>(*subpicture_cache_->GetFrame(),
                                                   subpicture_cache_->GetFrame()->GetWidth(),
                                                   subpicture_cache_->GetFrame()->GetHeight());
        if (frame->GetDepth() != 32) {
            auto deep = std::make_unique<WinPIPixmap>(frame->GetWidth(), frame->GetHeight(), 32);
            deep->StretchBits(*frame, deep->GetBounds(), frame->GetBounds());
            frame = std::move(deep);
        }
        RecolorSubpicture(*frame);
        subpicture_cache_->SetFrame(frame.release());
        SourceFromFrame(*subpicture_cache_);
        subpicture_cache_->ResetFrame();
        PrepareScaled(*subpicture_cache_, PiRect(PiPoint{}, size));
    }
    if (!subpicture_cache_->HasScaled()) PrepareScaled(*subpicture_cache_, PiRect(PiPoint{}, size));
    DrawCache(*subpicture_cache_, false, {}, true);
}

std::uint32_t MenuItem::HighlightARGB(unsigned long state, unsigned long part, std::uint32_t alpha) const {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    GetHighlightColorRGB(state, part, red, green, blue);
    return alpha << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

void MenuItem::RecolorSubpicture(WinPIPixmap& frame) const {
    std::array<std::uint8_t, 16> keys{};
    std::array<std::uint32_t, 4> colors{kClearWhite};
    StoreKey(keys.data(), kClearWhite);
    const std::uint32_t mode = GetMenuItem().GetSubpictureLayer().GetColorMode();
    for (unsigned long part = 0; part < 3; ++part) {
        const std::uint32_t key =
            mode >= 1 && mode <= 3 ? HighlightARGB(mode - 1, part, 0xFF) : kFixedKeys[part];
        StoreKey(keys.data() + 4 * (part + 1), key);
        const unsigned long state = GetHighlightState();
        colors[part + 1] =
            HighlightARGB(state, part, GetHighlightContrast(state, part) * 255 / kFullContrast);
    }
    const PixLock lock(frame);
    for (std::int32_t row = 0; row < frame.GetHeight(); ++row) {
        for (std::int32_t column = 0; column < frame.GetWidth(); ++column) {
            const PixelColor pixel = frame.GetRGBA(row, column);
            if (pixel.alpha < kShownAlpha) {
                frame.SetRGBA(row, column, FromARGB(kClearWhite));
                continue;
            }
            std::array<std::uint8_t, 4> bytes{};
            StoreBgra(bytes.data(), pixel);
            const std::uint16_t nearest = FindNearestColorIndex(bytes, keys, 4, false);
            frame.SetRGBA(row, column, FromARGB(colors[nearest]));
        }
    }
}

unsigned long MenuItem::GetHighlightContrast(unsigned long state, unsigned long part) const {
    if (IsFullContrast()) return kFullContrast;
    if (!GetPGC().IsValid()) return 0;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(GetPGC());
    if (!menu.IsValid()) return 0;
    const Stream::PixelValues contrast = ContrastOfState(menu.GetColorInfo(), state).GetColors();
    switch (part) {
        case kEmphasis1Part: return contrast.e1;
        case kEmphasis2Part: return contrast.e2;
        default: return contrast.pat;
    }
}

void MenuItem::GetHighlightColorRGB(unsigned long state, unsigned long part, unsigned char& red,
                                    unsigned char& green, unsigned char& blue) const {
    red = green = blue = 0;
    if (!GetPGC().IsValid()) return;
    if (state > kActivatedState) state = kNormalState;
    if (part > kEmphasis2Part) part = kPatternPart;
    // Entries 1 to 3 colour a normal button, 4 to 6 a selected one and 7 to 9 an activated one.
    const ColorConversion::LCrCb entry = GetPGC().GetPaletteEntry(1 + 3 * state + part);
    const ColorConversion::RGB rgb = ColorConversion::LCrCbToRGB(entry.luma, entry.cr, entry.cb);
    red = rgb.red;
    green = rgb.green;
    blue = rgb.blue;
}

void MenuItem::DrawButtonFrame() {
    Layout(kWholeItem);
    if (!GetMenuItem().HasHLI()) return;
    CompositorPixmapContext& context = GetCompositor().GetPixmapContext();
    if (context.GetPixmap() == nullptr) return;
    RenderBot& bot = GetBot();
    const std::int32_t height = context.GetPixmap()->GetHeight();
    const auto depth = static_cast<float>(GetIndex());
    const PiRect frame = Shrunk(PlacedLayerRect(), 1);
    bot.DrawDashedRect(context, bot.DeviceRect(frame, height), depth, kOpaqueWhite);
    bot.DrawDashedRect(context, bot.DeviceRect(Moved(frame, {1, 1}), height), depth, kHalfBlack);

    const PiRect box(PiPoint{frame.x + 2, frame.y + 2}, kNumberBoxSize);
    bot.FillRect(context, PiFRect::FromPiRect(bot.DeviceRect(box, height)), depth, kOpaqueWhite);
    DidedSurface::PiFont font(u"Arial", kNumberFontSize, DidedSurface::PiFontStyle::kBold);
    DidedSurface::PiSolidBrush brush({0, 0, 0, 255});
    const ScopedPrimitives drawing(bot, &font, &brush);
    const std::string number = std::to_string(GetMenuItem().GetButtonNumber());
    bot.DrawText(context, std::u16string(number.begin(), number.end()), depth, PiFRect::FromPiRect(box), 1,
                 false, 0);
}

void MenuItem::DrawSelection() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.GetSelected()) return;
    Layout(kWholeItem);
    CompositorPixmapContext& context = GetCompositor().GetPixmapContext();
    if (context.GetPixmap() == nullptr) return;
    RenderBot& bot = GetBot();
    const gt::Point<float> origin = GetOrigin();
    const PiPoint by{static_cast<std::int32_t>(origin.x), static_cast<std::int32_t>(origin.y)};
    const PiColor color = item.GetLocked() ? kLockedHandleRed : kHandleGreen;
    for (const SelectionHandle& handle : item.GetSelectionHandles(GetMinimumSize())) {
        const PiRect device = bot.DeviceRect(Moved(handle.rect, by), context.GetPixmap()->GetHeight());
        bot.FillRect(context, PiFRect::FromPiRect(device), static_cast<float>(GetIndex()), color);
        bot.Flush(context);
    }
}

}  // namespace DidedCompositor
