#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/color_conversion.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/highlight_colors.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/items/video_frames.h"
#include "schema/stream/hli_button_color.h"

namespace Deduva {
namespace {

constexpr std::uint32_t kShapeKinds = 3;
constexpr std::uint8_t kShownAlpha = 128;
constexpr std::uint32_t kFullContrast = 15;

/// The colours in which a subpicture picture marks its pattern and emphasis pixels when it has none of its
/// own: black, red and blue. A template's colour takes the kind of the nearest.
constexpr std::array<PixelColor, kShapeKinds> kKindKeys{{{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}};
constexpr std::array<HighlightPixel, kShapeKinds> kKinds{HighlightPixel::Pattern, HighlightPixel::Emphasis1,
                                                         HighlightPixel::Emphasis2};

/// How much of the drawn shapes one colour covers, and how opaque it is there.
struct Tally {
    std::int64_t pixels = 0;
    std::int64_t alpha = 0;
};

std::uint32_t Packed(PixelColor color) {
    return std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 | color.blue;
}

int Distance(const PaletteColor& a, PixelColor b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

bool DrawsTemplateShapes(const MenuCore::MenuItemEditor& item) {
    if (item.GetDisabled() || !item.IsSubpictureLayerOn()) return false;
    const MenuCore::SubpictureLayerEditor layer = item.GetSubpictureLayer();
    // A layer keyed by the colours of a selected or an activated button keeps them.
    return layer.GetSource() == MenuCore::eSubpictureSource::Stream && layer.GetColorMode() <= 1 &&
           !layer.GetStreamRef().GetSFRef().empty();
}

/// Counts the colours of the pixels that a subpicture shows of one layer's picture: those at least half
/// opaque. A picture that does not decode adds nothing, as it draws nothing.
void CountShapeColors(const ZREditor& root, const MenuCore::SubpictureLayerEditor& layer,
                      std::map<std::uint32_t, Tally>& tallies) {
    WinPIPixmap picture;
    try {
        DidedCompositor::DecodeVideoFrame(root, layer.GetStreamRef().GetSFRef(),
                                          layer.GetStreamRef().GetStreamID(), 0.0, picture, nullptr, false);
    } catch (const QK_X& error) {
        if (error.Is(msg::kUnimplemented)) throw;
        return;
    }
    const bool has_alpha = picture.GetDepth() == 32;
    const PixLock lock(picture);
    for (std::int32_t row = 0; row < picture.GetHeight(); ++row) {
        for (std::int32_t column = 0; column < picture.GetWidth(); ++column) {
            const PixelColor pixel = has_alpha ? picture.GetRGBA(row, column) : picture.GetRGB(row, column);
            const std::uint8_t alpha = has_alpha ? pixel.alpha : 255;
            if (alpha < kShownAlpha) continue;
            Tally& tally = tallies[Packed(pixel)];
            ++tally.pixels;
            tally.alpha += alpha;
        }
    }
}

/// A template's colour for one kind of subpicture pixel, and the contrast that its opacity gives.
struct KindColor {
    PixelColor color;
    std::uint32_t contrast = kFullContrast;
};
using KindColors = std::array<std::optional<KindColor>, kShapeKinds>;

/// The template's colours, at most three, in the kinds whose key colours lie nearest; the most used colour
/// chooses first.
KindColors AssignKinds(PaletteList& colors, const std::map<std::uint32_t, Tally>& tallies) {
    colors.sort([](const PaletteColor& a, const PaletteColor& b) { return a.count > b.count; });
    KindColors kinds;
    std::optional<KindColor> most_used;
    for (const PaletteColor& color : colors) {
        std::optional<std::size_t> nearest;
        for (std::size_t kind = 0; kind < kShapeKinds; ++kind) {
            if (kinds[kind]) continue;
            if (!nearest || Distance(color, kKindKeys[kind]) < Distance(color, kKindKeys[*nearest]))
                nearest = kind;
        }
        if (!nearest) break;
        const Tally& tally = tallies.at(Packed(color.AsPixel()));
        const auto mean_alpha = static_cast<std::uint32_t>(tally.alpha / tally.pixels);
        kinds[*nearest] = KindColor{color.AsPixel(), (mean_alpha * kFullContrast + 127) / 255};
        if (!most_used) most_used = kinds[*nearest];
    }
    // A kind that the template leaves unused repeats the most used one, so that whatever is drawn nearest
    // to it looks the same.
    for (std::optional<KindColor>& kind : kinds)
        if (!kind) kind = most_used;
    return kinds;
}

std::uint32_t& OfKind(Stream::PixelValues& values, std::size_t kind) {
    return kind == 0 ? values.pat : kind == 1 ? values.e1 : values.e2;
}

void SetPaletteColor(const PGCEditor& pgc, std::uint32_t index, PixelColor color) {
    pgc.SetPaletteEntry(index, ColorConversion::RGBToLCrCb(color.red, color.green, color.blue));
}

/// The palette entries that the colour set names take the kinds' colours, and its contrasts theirs.
void SetHighlightColors(const PGCEditor& pgc, const Stream::HLIColorEditor& colors,
                        const Stream::HLIColorEditor& contrasts, const KindColors& kinds) {
    Stream::PixelValues indexes = colors.GetColors();
    Stream::PixelValues values = contrasts.GetColors();
    for (std::size_t kind = 0; kind < kShapeKinds; ++kind) {
        // A shape in pure black only marks where a highlight shows, in the menu's own colours.
        if (kinds[kind]->color == kKindKeys[0]) continue;
        SetPaletteColor(pgc, OfKind(indexes, kind), kinds[kind]->color);
        OfKind(values, kind) = kinds[kind]->contrast;
    }
    contrasts.SetColors(values);
}

/// The program chain's own palette, from the colours that it shows now.
void OwnPalette(const PGCEditor& pgc) {
    if (!pgc.GetUseGlobalPalette()) return;
    for (std::uint32_t index = 0; index < PGCEditor::kPaletteSize; ++index)
        pgc.SetPaletteEntry(index, pgc.GetPaletteEntry(index));
    pgc.SetUseGlobalPalette(false);
}

}  // namespace

void MenuCompiler::TakeTemplateColors() const {
    std::map<std::uint32_t, Tally> tallies;
    std::vector<MenuCore::SubpictureLayerEditor> layers;
    for (const MenuCore::MenuItemEditor& item : menu_->GetMenuItemArray()) {
        if (!DrawsTemplateShapes(item)) continue;
        layers.push_back(item.GetSubpictureLayer());
        CountShapeColors(pgc_->GetZREditor(), layers.back(), tallies);
    }
    if (tallies.empty()) return;

    PaletteList colors;
    for (const auto& [packed, tally] : tallies) {
        const auto pixels = static_cast<std::int32_t>(std::min<std::int64_t>(tally.pixels, INT32_MAX));
        colors.push_back({static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
                          static_cast<std::uint8_t>(packed), 0, pixels});
    }
    WinPIPixmapUtils().ReduceColorList(colors, kShapeKinds);
    const KindColors kinds = AssignKinds(colors, tallies);
    // Shapes drawn in pure black alone, as the shipped template draws them, take the menu's colours.
    if (std::ranges::all_of(kinds, [](const auto& kind) { return kind->color == kKindKeys[0]; })) return;

    OwnPalette(*pgc_);
    const MenuCore::ColorInfoEditor info = menu_->GetColorInfo();
    Stream::PixelValues normal = info.GetSPUColor().GetColors();
    for (std::size_t kind = 0; kind < kShapeKinds; ++kind) {
        // The layers are drawn by the normal colours as their keys, and the subpicture keeps them.
        SetPaletteColor(*pgc_, MenuItemPaletteIndex(HighlightState::Normal, kKinds[kind]),
                        kinds[kind]->color);
        SetPaletteColor(*pgc_, OfKind(normal, kind), kinds[kind]->color);
    }
    const Stream::HLIButtonColorEditor highlight = info.GetHLIButtonColor1();
    SetHighlightColors(*pgc_, highlight.GetSelectionColor(), highlight.GetSelectionContrast(), kinds);
    SetHighlightColors(*pgc_, highlight.GetActionColor(), highlight.GetActionContrast(), kinds);
    for (const MenuCore::SubpictureLayerEditor& layer : layers) layer.SetColorMode(1);
}

}  // namespace Deduva
