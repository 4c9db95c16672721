// How a menu item draws itself: its video layers, its subpicture in the colours of its highlight, its
// button frame and number, and the handles of a selected item.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/cancel_request.h"
#include "core/util/color_conversion.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "pixmap/win_pixmap_utils.h"
#include "platform/file_system.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/menu_item.h"
#include "render/items/primitives.h"
#include "render/items/scoped_primitives.h"
#include "render/items/video_frames.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"

namespace DidedCompositor {
namespace {

// Components run from 0 to 1 with alpha last, unlike the 0 to 255 bytes of pixels and brushes.
constexpr PiColor kOpaqueWhite{1, 1, 1, 1};
constexpr PiColor kOpaqueBlack{0, 0, 0, 1};
constexpr PiColor kHalfBlack{0, 0, 0, 0.5F};
constexpr PiColor kHandleGreen{0, 1, 0, 1};
constexpr PiColor kLockedHandleRed{1, 0, 0, 1};

// Contrasts run from 0, clear, to 15, opaque.
constexpr std::uint32_t kFullContrast = 15;

// The number box sits inside the button's frame, and its number is drawn as the authoring view always drew
// it.
constexpr PiSize kNumberBoxSize{22, 16};
constexpr std::uint32_t kNumberFontSize = 11;

// A subpicture picture's pixel shows only from half opacity up; the rest is clear white.
constexpr std::uint8_t kShownAlpha = 0x80;
constexpr std::uint32_t kClearWhite = 0x00FFFFFF;

// The fixed key colours of a subpicture picture drawn in no colour set: black, red and blue.
constexpr std::array<std::uint32_t, 3> kFixedKeys{0xFF000000, 0xFFFF0000, 0xFF0000FF};

// Each edge moves inwards by `by`, so the size loses twice that: x 10 and width 50 shrunk by 1
// give x 11 and width 48.
PiRect Shrunk(const PiRect& rect, std::int32_t by) {
    return {PiPoint{rect.x + by, rect.y + by}, PiSize(rect.width - 2 * by, rect.height - 2 * by)};
}

PiRect Moved(const PiRect& rect, PiPoint by) { return {rect.GetOrigin() + by, rect.GetSize()}; }

/// An item's origin in whole pixels, its fractions dropped.
PiPoint WholePixels(gt::Point<float> origin) {
    // The casts cut towards zero, so 3.9 becomes 3 and -2.7 becomes -2.
    return {static_cast<std::int32_t>(origin.x), static_cast<std::int32_t>(origin.y)};
}

/// Four bytes in the order that pixels keep them.
void StoreKey(std::uint8_t* entry, std::uint32_t argb) { StoreBgra(entry, UnpackArgb(argb)); }

// Any state but selected and activated reads the normal contrast, just as GetHighlightColorRGB
// falls back to the normal colours.
Stream::HLIColorEditor ContrastOfState(const MenuCore::ColorInfoEditor& colors, std::uint32_t state) {
    switch (state) {
        case kSelectedState:
            return colors.GetHLIButtonColor1().GetSelectionContrast<Stream::HLIColorEditor>();
        case kActivatedState: return colors.GetHLIButtonColor1().GetActionContrast<Stream::HLIColorEditor>();
        default: return colors.GetSPUContrast();
    }
}

/// A slot's own picture, as a folder drawn on its button: it lies on the button's shape, which a highlight
/// colours over it.
bool IsButtonPicture(const MenuCore::MenuItemEditor& item) {
    const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
    // A folder label flagged as text does not count, so Draw masks such an item unless it is a
    // button.
    return label.keyword == MenuTemplate::Keyword::Folder && !label.flags.IsText();
}

}  // namespace

PiRect MenuItem::PlacedLayerRect() const {
    // Reads the rectangle that the last Layout left, so a caller has to lay out the layer it means
    // first. DrawHighlightFill relies on DrawSubpictureLayer for that.
    return Moved(ToWholePixels(GetLayerRect()), WholePixels(GetOrigin()));
}

void MenuItem::FillPlaced(const PiRect& rect, const PiColor& color) {
    CompositorPixmapContext& context = GetCompositor().GetPixmapContext();
    GetBot().FillRect(context, PiFRect::FromPiRect(rect), static_cast<float>(GetIndex()), color);
}

void MenuItem::Draw() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid() || item.GetDisabled()) return;
    if (IsVideoEnabled()) {
        // The subpicture and the frames lie over every item's picture, text included.
        DrawVideoLayers();
        return;
    }
    if (!item.HasHLI() && !IsButtonPicture(item)) {
        // Outside the picture, what is not a button masks the subpicture.
        Layout(kImageLayer);
        // The white goes down before DrawOverPicture runs, so the item's own subpicture and
        // handles still land on top of it.
        FillPlaced(PlacedLayerRect(), kOpaqueWhite);
    }
    DrawOverPicture();
}

void MenuItem::DrawOverPicture() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid() || item.GetDisabled()) return;
    if (IsSubpictureEnabled()) DrawSubpictureLayer();
    if (IsHighlightEnabled()) DrawButtonFrame();
    // Handles are drawn only for an item that has something to show under the current switches.
    // The subpicture layer counts towards the picture too: with video on and subpictures off, an
    // item whose sole layer is its subpicture still gets handles.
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
    // Three cases: without a source the picture is loaded and scaled, with a source but no scaled
    // form it is only scaled, and with both it is drawn as held.
    if (!image_cache_->HasSource()) {
        FillImageCache();
    } else if (!image_cache_->HasScaled()) {
        // A picture handed in, or one whose scaled form went with an earlier size, is scaled as loaded
        // ones are, shadow included.
        MakeShadowedScaled(*image_cache_);
    }
    // The item at index 0 is the menu's background; nothing lies beneath it to show through.
    const bool background = GetIndex() == 0;
    // Black shows where the background's picture does not cover its layer, or lets it through.
    const bool covered = image_cache_->IsScaledOpaque() &&
                         image_cache_->GetScaledSize() == ToWholePixels(GetLayerRect()).GetSize();
    // Either condition failing is enough for black: an opaque picture scaled to 704x480 in a
    // 720x480 layer gets it, and so does a full-size one with clear pixels.
    if (background && !covered) FillPlaced(PlacedLayerRect(), kOpaqueBlack);
    DrawCache(*image_cache_, !background, {}, true);
}

void MenuItem::DrawSubpictureLayer() {
    if (!GetMenuItem().IsSubpictureLayerOn()) return;
    Layout(kSubpictureLayer);
    // A source other than a fill or a stream draws nothing.
    switch (GetMenuItem().GetSubpictureLayer().GetSource()) {
        case MenuCore::eSubpictureSource::Fill:
        case MenuCore::eSubpictureSource::FillAlias: DrawSubpictureFill(); break;
        case MenuCore::eSubpictureSource::Stream: DrawSubpictureStream(); break;
        default: break;
    }
}

void MenuItem::DrawHighlightFill() {
    const std::uint32_t state = GetHighlightState();
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    GetHighlightColorRGB(state, kPatternPart, red, green, blue);
    const float contrast = static_cast<float>(GetHighlightContrast(state, kPatternPart));
    RenderBot& bot = GetBot();
    // Blending has to be on before the fill, since every contrast below 15 gives an alpha below 1:
    // contrast 5 gives 5 / 15, a third.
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
        // Times 17 spreads 0 to 15 evenly over 0 to 255: 15 gives 255 and 8 gives 136.
        const auto alpha =
            static_cast<std::uint8_t>(GetHighlightContrast(GetHighlightState(), kPatternPart) * 17);
        if (PIPixmap* target = GetCompositor().GetPixmapContext().GetPixmap()) {
            cache.PaintScaled(*target, {red, green, blue, alpha});
        }
    }
    DrawCache(cache, false, {}, true);
}

namespace {

/// A layer's frame comes cropped to the part that shows, whose place in the layer the stream keeps. Clear
/// margins put it back there, so that the layer's rectangle takes it at its own size and not stretched.
std::unique_ptr<WinPIPixmap> OnWholeLayer(std::unique_ptr<WinPIPixmap> frame, const HeldShapes::Look& look) {
    const PiRect& shown = look.shown;
    const PiRect whole(PiPoint{}, look.layer);
    if (shown.GetSize() != frame->GetBounds().GetSize() || shown == whole || shown.Left() < 0 ||
        shown.Top() < 0 || shown.Right() > look.layer.width || shown.Bottom() > look.layer.height)
        return frame;
    auto placed = std::make_unique<WinPIPixmap>(look.layer.width, look.layer.height, 32);
    const PixLock into(*placed);
    const PixLock from(*frame);
    // Clears every pixel first, so the order of rows does not matter here. The clear white has
    // alpha 0, below kShownAlpha, so Recolor leaves the margins clear.
    for (std::int32_t row = 0; row < look.layer.height; ++row) {
        cancel_request::Poll();
        for (std::int32_t column = 0; column < look.layer.width; ++column)
            placed->SetRGBA(row, column, UnpackArgb(kClearWhite));
    }
    // Here the line's place in the layer matters, so both pixmaps go through RowOfLine instead of
    // using the raw row.
    for (std::int32_t row = 0; row < frame->GetHeight(); ++row) {
        cancel_request::Poll();
        for (std::int32_t column = 0; column < frame->GetWidth(); ++column)
            placed->SetRGBA(placed->RowOfLine(shown.Top() + row), shown.Left() + column,
                            frame->GetRGBA(frame->RowOfLine(row), column));
    }
    return placed;
}

/// Runs `load`; false when it fails, since a shape that cannot be loaded leaves the layer undrawn this time.
template <class Load>
bool LoadsShape(Load load) {
    try {
        load();
        return true;
    } catch (const QK_X& error) {
        // An unimplemented feature is reported to the caller and not taken for a missing shape.
        // Exceptions of types other than QK_X are not caught here either.
        if (error.Is(msg::kUnimplemented)) throw;
        return false;
    }
}

/// Each shown pixel takes the colour of the key it lies nearest; the rest are clear.
void Recolor(WinPIPixmap& frame, const HeldShapes::Look& look) {
    const PixLock lock(frame);
    for (std::int32_t row = 0; row < frame.GetHeight(); ++row) {
        cancel_request::Poll();
        for (std::int32_t column = 0; column < frame.GetWidth(); ++column) {
            const PixelColor pixel = frame.GetRGBA(row, column);
            // Opacity is decided by this threshold alone: alpha 127 turns clear, while 128 counts
            // as fully shown and gets its final alpha from `look.colors`.
            if (pixel.alpha < kShownAlpha) {
                frame.SetRGBA(row, column, UnpackArgb(kClearWhite));
                continue;
            }
            std::array<std::uint8_t, 4> bytes{};
            StoreBgra(bytes.data(), pixel);
            // Keys and colours are parallel: entry 0 is clear white and entries 1 to 3 are
            // pattern, emphasis 1 and emphasis 2. SubpictureLook must fill both in the same order.
            // A shown pixel that lies nearest entry 0 turns clear as well.
            const std::uint16_t nearest = FindNearestColorIndex(bytes, look.keys, 4, false);
            frame.SetRGBA(row, column, UnpackArgb(look.colors[nearest]));
        }
    }
}

}  // namespace

void MenuItem::DrawSubpictureStream() {
    Layout(kSubpictureLayer);
    const PiSize size = ToWholePixels(GetLayerRect()).GetSize();
    // The shape is looked for in three places, cheapest first: this item's cache, the shapes that
    // the compositor manager holds, and last the stream's file, which is decoded.
    if (!subpicture_cache_->HasSource()) {
        const StreamRefEditor stream = GetMenuItem().GetSubpictureLayer().GetStreamRef();
        if (stream.GetSFRef().empty()) return;
        HeldShapes::Look look;
        std::string path;
        // On failure the cache still has no source, so the next draw tries again.
        if (!LoadsShape([&] {
                look = SubpictureLook(stream);
                // SubpictureLook leaves the drawn size to its caller; it is set before the look is
                // used to find or hold a shape.
                look.drawn = size;
                path = StreamFilePath(GetPGC().GetZREditor(), stream.GetSFRef(), stream.GetStreamID());
            }))
            return;
        // The file's version before it is read: a change while it is read leaves the copy held unused.
        const std::optional<platform::FileVersion> read = platform::GetFileVersion(path);
        CompositorMgr* manager = CompositorMgr::GetCompositorMgr();
        // Without a manager or a readable file version nothing is looked up or held, and the shape
        // is decoded for this item alone.
        HeldShapes* held = manager != nullptr && read ? &manager->GetHeldShapes() : nullptr;
        const PiRect drawn(PiPoint{}, size);
        PIPixmap* target = GetCompositor().GetPixmapContext().GetPixmap();
        if (std::optional<HeldShapes::Drawn> copy = held ? held->Copy(path, *read, look) : std::nullopt) {
            subpicture_cache_->SetSource(std::move(copy->picture));
            // The held scaled picture is taken over only when there is a target pixmap; otherwise
            // the scaled form is made from the source just set.
            if (target != nullptr && copy->scaled)
                subpicture_cache_->AdoptScaled(*copy->scaled, copy->scaled->GetBounds(), *target);
            else
                PrepareScaled(*subpicture_cache_, drawn);
        } else {
            // Returning before Hold keeps a shape that failed to load from being held for other
            // draws.
            if (!MakeSubpictureShape(stream, look)) return;
            // Receives the scaled picture from PrepareScaled, so that Hold can keep it beside the
            // source and a later draw can skip the scaling.
            WinPIPixmap scaled{kInBitmap};
            PrepareScaled(*subpicture_cache_, drawn, &scaled);
            if (held && subpicture_cache_->HasSource())
                held->Hold(path, *read, look, *subpicture_cache_->GetSource(), scaled);
        }
    }
    // Reached with a source already in place whose scaled form was dropped, as after a change of
    // size. Only the scaling is repeated then, not the decoding.
    if (!subpicture_cache_->HasScaled()) PrepareScaled(*subpicture_cache_, PiRect(PiPoint{}, size));
    DrawCache(*subpicture_cache_, false, {}, true);
}

bool MenuItem::MakeSubpictureShape(const StreamRefEditor& stream, const HeldShapes::Look& look) {
    subpicture_cache_->ResetFrame();
    if (!LoadsShape([&] {
            DecodeVideoFrame(GetPGC().GetZREditor(), stream.GetSFRef(), stream.GetStreamID(), 0,
                             *subpicture_cache_->GetFrame(), nullptr, false);
        })) {
        // A decode that fails partway may have left something in the frame, so it is emptied
        // again.
        subpicture_cache_->ResetFrame();
        return false;
    }
    if (!subpicture_cache_->HasFrame()) return false;
    // Works on a copy of its own, which can be converted, enlarged and recoloured before it
    // replaces the decoded frame.
    auto frame = std::make_unique<WinPIPixmap>(*subpicture_cache_->GetFrame(),
                                               subpicture_cache_->GetFrame()->GetWidth(),
                                               subpicture_cache_->GetFrame()->GetHeight());
    // Must come before the two steps below, since both write an alpha for each pixel.
    if (frame->GetDepth() != 32) {
        auto deep = std::make_unique<WinPIPixmap>(frame->GetWidth(), frame->GetHeight(), 32);
        deep->StretchBits(*frame, deep->GetBounds(), frame->GetBounds());
        frame = std::move(deep);
    }
    frame = OnWholeLayer(std::move(frame), look);
    Recolor(*frame, look);
    // The finished picture passes through the frame because SourceFromFrame builds the source from
    // there. The frame is then emptied, and the source is what later draws test for.
    subpicture_cache_->SetFrame(std::move(frame));
    SourceFromFrame(*subpicture_cache_);
    subpicture_cache_->ResetFrame();
    return true;
}

HeldShapes::Look MenuItem::SubpictureLook(const StreamRefEditor& stream) const {
    HeldShapes::Look look;
    look.stream_id = stream.GetStreamID();
    const Stream::StreamInfoEditor info =
        GetPGC().GetZREditor().GetSF(stream.GetSFRef()).GetStreamByID(stream.GetStreamID()).GetStreamInfo();
    look.shown = info.GetBoundsRect().GetRect();
    look.layer = {info.GetHSize(), info.GetVSize()};
    // Entry 0 is clear in both arrays; the loop below fills entries 1 to 3.
    look.colors = {kClearWhite};
    StoreKey(look.keys.data(), kClearWhite);
    // Modes 1 to 3 say that the picture was drawn in the colours of the normal, selected or
    // activated state; any other mode means the fixed keys. The keys are thus the colours to look
    // for, and `colors` what the current state paints instead. In mode 2 on an activated button, a
    // pixel near the selected emphasis 1 colour becomes the activated one.
    const std::uint32_t mode = GetMenuItem().GetSubpictureLayer().GetColorMode();
    for (std::uint32_t part = 0; part < 3; ++part) {
        const std::uint32_t key =
            mode >= 1 && mode <= 3 ? HighlightARGB(mode - 1, part, 0xFF) : kFixedKeys[part];
        // Each key takes four bytes, so part 0 starts at byte 4, after the clear entry. The keys
        // of a state are taken at full alpha, whatever its contrast.
        StoreKey(look.keys.data() + 4 * (part + 1), key);
        const std::uint32_t state = GetHighlightState();
        look.colors[part + 1] =
            HighlightARGB(state, part, GetHighlightContrast(state, part) * 255 / kFullContrast);
    }
    return look;
}

std::uint32_t MenuItem::HighlightARGB(std::uint32_t state, std::uint32_t part, std::uint32_t alpha) const {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    GetHighlightColorRGB(state, part, red, green, blue);
    // Alpha 0xFF with red 0x12, green 0x34 and blue 0x56 gives 0xFF123456.
    return alpha << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

std::uint32_t MenuItem::GetHighlightContrast(std::uint32_t state, std::uint32_t part) const {
    // Tested before the program chain, so full contrast holds even without a valid one. Without a
    // valid chain or menu the contrast is 0, which makes the highlight clear.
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

void MenuItem::GetHighlightColorRGB(std::uint32_t state, std::uint32_t part, unsigned char& red,
                                    unsigned char& green, unsigned char& blue) const {
    // Black is the answer when there is no valid program chain to take a palette from.
    red = green = blue = 0;
    if (!GetPGC().IsValid()) return;
    // Out-of-range values fall back to the normal state and the pattern, which keeps the palette
    // index within 1 to 9. Selected with emphasis 2 gives 1 + 3 * 1 + 2 = 6.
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
    // Shrinking by 1 leaves room for the second outline, moved by 1, 1: a layer from 0 to 100 gets
    // outlines from 1 to 99 and from 2 to 100, both inside it.
    const PiRect frame = Shrunk(PlacedLayerRect(), 1);
    bot.DrawDashedRect(context, bot.DeviceRect(frame, height), depth, kOpaqueWhite);
    // Dark dashes beside the white ones keep the frame visible over light pictures too.
    bot.DrawDashedRect(context, bot.DeviceRect(Moved(frame, {1, 1}), height), depth, kHalfBlack);

    // The box starts 3 pixels inside the layer's corner: 1 from the shrinking and 2 from here.
    const PiRect box(PiPoint{frame.x + 2, frame.y + 2}, kNumberBoxSize);
    bot.FillRect(context, PiFRect::FromPiRect(bot.DeviceRect(box, height)), depth, kOpaqueWhite);
    DidedSurface::PiFont font(u"Arial", kNumberFontSize, DidedSurface::PiFontStyle::kBold);
    DidedSurface::PiSolidBrush brush({0, 0, 0, 255});
    // Has to stay declared after the font and brush whose addresses it takes: locals are destroyed
    // in reverse order, so it ends while both still exist.
    const ScopedPrimitives drawing(bot, &font, &brush);
    // The number is plain ASCII, so widening it character by character gives valid UTF-16.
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
    // The same whole-pixel shift as in PlacedLayerRect, so the handles stay in line with the
    // button frame.
    const PiPoint by = WholePixels(GetOrigin());
    const PiColor color = item.GetLocked() ? kLockedHandleRed : kHandleGreen;
    for (const SelectionHandle& handle :
         item.GetSelectionHandles(GetCompositor().GetDestFrame(), GetMinimumSize())) {
        const PiRect device = bot.DeviceRect(Moved(handle.rect, by), context.GetPixmap()->GetHeight());
        bot.FillRect(context, PiFRect::FromPiRect(device), static_cast<float>(GetIndex()), color);
        bot.Flush(context);
    }
}

}  // namespace DidedCompositor
