#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/cancel_request.h"
#include "core/util/color_conversion.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/compiler/shape_colors.h"
#include "macros/menus/highlight_colors.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/items/video_frames.h"
#include "schema/stream/hli_button_color.h"

namespace Deduva {
namespace {

constexpr std::uint32_t kShapeKinds = 3;
constexpr std::uint8_t kShownAlpha = 128;
constexpr std::uint32_t kFullContrast = 15;
/// The most that a highlight over a label may cover it and leave its letters readable: half, as a shape's
/// pixel shows from half opaque.
constexpr std::uint32_t kMostOverLabels = 8;
/// A colour worth telling of covers at least this share (one in so many) of the shapes' pixels; fewer are
/// the edges that smooth a shape into the page.
constexpr std::int64_t kShapeColorShare = 100;

/// The colours in which a subpicture picture marks its pattern and emphasis pixels when it has none of its
/// own: black, red and blue. A template's colour takes the kind of the nearest.
constexpr std::array<PixelColor, kShapeKinds> kKindKeys{{{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}};
constexpr std::array<HighlightPixel, kShapeKinds> kKinds{HighlightPixel::Pattern, HighlightPixel::Emphasis1,
                                                         HighlightPixel::Emphasis2};

/// A subpicture's pixel 0 is its background, which shows nothing, and white pixels of a drawing are mapped
/// to it.
constexpr PixelColor kWhite{255, 255, 255};

/// How much of the drawn shapes one colour covers, and how opaque it is there.
struct Tally {
    std::int64_t pixels = 0;
    std::int64_t alpha = 0;
    bool over_label = false;  ///< Some of them lie over a label's text.
};

std::uint32_t Packed(PixelColor color) {
    return std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 | color.blue;
}

int Distance(const PaletteColor& a, PixelColor b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

PixelColor Unpacked(std::uint32_t packed) {
    return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed)};
}

/// The colour that a palette entry shows of `color`, in the studio-range luma and chroma that it holds.
PixelColor AsPaletteShows(PixelColor color) {
    const ColorConversion::LCrCb entry = ColorConversion::RGBToLCrCb(color.red, color.green, color.blue);
    const ColorConversion::RGB shown = ColorConversion::LCrCbToRGB(entry.luma, entry.cr, entry.cb);
    return {shown.red, shown.green, shown.blue};
}

/// A colour that the palette shows as white cannot be told from the subpicture's background.
bool PaletteShowsWhite(PixelColor color) { return AsPaletteShows(color) == AsPaletteShows(kWhite); }

bool DrawsTemplateShapes(const MenuCore::MenuItemEditor& item) {
    if (item.GetDisabled() || !item.IsSubpictureLayerOn()) return false;
    const MenuCore::SubpictureLayerEditor layer = item.GetSubpictureLayer();
    // A layer keyed by the colours of a selected or an activated button keeps them.
    return layer.GetSource() == MenuCore::eSubpictureSource::Stream && layer.GetColorMode() <= 1 &&
           !layer.GetStreamRef().GetSFRef().empty();
}

/// Where the rows and columns of a layer's decoded picture lie on the frame, as fractions of it. A picture
/// cropped to its shapes keeps their place in the layer, which the stream gives.
struct PicturePlace {
    PiDRect item;
    PiRect shown;
    PiSize layer;

    bool Within(const std::vector<PiDRect>& labels, std::int32_t row, std::int32_t column) const {
        const double x = item.x + (shown.Left() + column + 0.5) / layer.width * item.width;
        const double y = item.y + (shown.Top() + row + 0.5) / layer.height * item.height;
        return std::ranges::any_of(labels, [&](const PiDRect& label) {
            return x >= label.x && x < label.Right() && y >= label.y && y < label.Bottom();
        });
    }
};

PicturePlace PlaceOf(const ZREditor& root, const MenuCore::MenuItemEditor& item, const WinPIPixmap& picture) {
    const StreamRefEditor stream = item.GetSubpictureLayer().GetStreamRef();
    const Stream::StreamInfoEditor info =
        root.GetSF(stream.GetSFRef()).GetStreamByID(stream.GetStreamID()).GetStreamInfo();
    PicturePlace place{
        item.GetNormalisedBounds(), info.GetBoundsRect().GetRect(), {info.GetHSize(), info.GetVSize()}};
    const PiRect whole(PiPoint{}, picture.GetBounds().GetSize());
    if (place.shown.GetSize() != whole.GetSize() || place.shown.Left() < 0 || place.shown.Top() < 0 ||
        place.shown.Right() > place.layer.width || place.shown.Bottom() > place.layer.height) {
        place.shown = whole;
        place.layer = whole.GetSize();
    }
    return place;
}

/// The picture of a shape item's subpicture layer; nothing where it does not decode, as it draws nothing.
std::optional<WinPIPixmap> ShapePicture(const ZREditor& root, const MenuCore::MenuItemEditor& item) {
    const MenuCore::SubpictureLayerEditor layer = item.GetSubpictureLayer();
    WinPIPixmap picture;
    try {
        DidedCompositor::DecodeVideoFrame(root, layer.GetStreamRef().GetSFRef(),
                                          layer.GetStreamRef().GetStreamID(), 0.0, picture, nullptr, false);
    } catch (const QK_X& error) {
        if (error.Is(msg::kUnimplemented)) throw;
        return std::nullopt;
    }
    return picture;
}

/// Counts the colours of the pixels that a subpicture shows of one item's picture: those at least half
/// opaque, and whether a button's reach over a label. A picture that does not decode adds nothing, as it
/// draws nothing. Answers the picture.
std::optional<WinPIPixmap> CountShapeColors(const ZREditor& root, const MenuCore::MenuItemEditor& item,
                                            const std::vector<PiDRect>& labels,
                                            std::map<std::uint32_t, Tally>& tallies,
                                            std::map<std::uint32_t, std::int64_t>& own) {
    std::optional<WinPIPixmap> decoded = ShapePicture(root, item);
    if (!decoded) return decoded;
    const WinPIPixmap& picture = *decoded;
    const bool has_alpha = picture.GetDepth() == 32;
    const PicturePlace place = PlaceOf(root, item, picture);
    // Only a button's shapes change colour as it is highlighted.
    const bool button = item.HasHLI();
    {
        const PixLock lock(picture);
        for (std::int32_t row = 0; row < picture.GetHeight(); ++row) {
            cancel_request::Poll();
            for (std::int32_t column = 0; column < picture.GetWidth(); ++column) {
                const PixelColor pixel =
                    has_alpha ? picture.GetRGBA(row, column) : picture.GetRGB(row, column);
                const std::uint8_t alpha = has_alpha ? pixel.alpha : 255;
                if (alpha < kShownAlpha) continue;
                Tally& tally = tallies[Packed(pixel)];
                ++own[Packed(pixel)];
                ++tally.pixels;
                tally.alpha += alpha;
                if (button && !tally.over_label) tally.over_label = place.Within(labels, row, column);
            }
        }
    }
    return decoded;
}

/// A template's colour for one kind of subpicture pixel, and the contrast that its opacity gives.
struct KindColor {
    PixelColor color;
    std::uint32_t contrast = kFullContrast;
    bool over_label = false;  ///< Shapes of this kind lie over a label's text.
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
    // A colour that lies over a label marks the kind that it is drawn in, the one nearest to it.
    for (const auto& [packed, tally] : tallies) {
        if (!tally.over_label) continue;
        const PaletteColor color{static_cast<std::uint8_t>(packed >> 16),
                                 static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed), 0,
                                 0};
        const auto nearest = std::ranges::min_element(
            kinds, {}, [&](const std::optional<KindColor>& kind) { return Distance(color, kind->color); });
        (*nearest)->over_label = true;
    }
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
        // Over a label, a highlight that would hide the letters shows at the menu's own contrast.
        if (!kinds[kind]->over_label || kinds[kind]->contrast <= kMostOverLabels)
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

/// The colours of every shape that the template's layers draw on the menu, of all and of each.
struct ShapeTallies {
    std::vector<MenuCore::MenuItemEditor> items;
    std::vector<std::map<std::uint32_t, std::int64_t>> own;  ///< Pixels of each colour, item by item.
    std::map<std::uint32_t, Tally> tallies;
    /// The background's picture where it draws shapes, the overlay, as decoded for its tally; nothing where
    /// it does not decode.
    std::optional<WinPIPixmap> overlay;
};

ShapeTallies TallyShapes(const MenuCore::MenuEditor& menu, const ZREditor& root) {
    std::vector<PiDRect> labels;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray())
        if (!item.GetDisabled() && item.IsTextLayerOn() && !item.GetText().empty())
            labels.push_back(item.GetNormalisedBounds());
    ShapeTallies shapes;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        if (!DrawsTemplateShapes(item)) continue;
        shapes.items.push_back(item);
        std::optional<WinPIPixmap> picture =
            CountShapeColors(root, item, labels, shapes.tallies, shapes.own.emplace_back());
        if (item.Index() == menu.GetBackground().Index()) shapes.overlay = std::move(picture);
    }
    return shapes;
}

/// The shapes' colours that can take a kind of pixel: white ones are the subpicture's background.
PaletteList ColorsOf(const std::map<std::uint32_t, Tally>& tallies) {
    PaletteList colors;
    for (const auto& [packed, tally] : tallies) {
        if (PaletteShowsWhite(Unpacked(packed))) continue;
        const auto pixels = static_cast<std::int32_t>(std::min<std::int64_t>(tally.pixels, INT32_MAX));
        colors.push_back({static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
                          static_cast<std::uint8_t>(packed), 0, pixels});
    }
    return colors;
}

/// The colours that the template's shapes are keyed by, as the palette shows them: the kinds' own colours, or
/// the key colours of the kinds where the shapes take the menu's colours. The first is white, the background.
std::array<PixelColor, kShapeKinds + 1> ShapeKeys(const std::optional<KindColors>& kinds) {
    std::array<PixelColor, kShapeKinds + 1> keys{kWhite};
    for (std::size_t kind = 0; kind < kShapeKinds; ++kind)
        keys[kind + 1] = kinds ? AsPaletteShows((*kinds)[kind]->color) : kKindKeys[kind];
    return keys;
}

/// Whether a shape's pixels of `color` are keyed to the background, which no highlight colours: the nearest
/// key, by the sum of the squares of the channels' differences, the first of equals.
bool ShownAsBackground(PixelColor color, const std::array<PixelColor, kShapeKinds + 1>& keys) {
    if (PaletteShowsWhite(color)) return true;
    const auto distance = [&](PixelColor key) {
        const int red = color.red - key.red;
        const int green = color.green - key.green;
        const int blue = color.blue - key.blue;
        return red * red + green * green + blue * blue;
    };
    return std::ranges::min_element(keys, {}, distance) == keys.begin();
}

/// The kinds that the shapes' colours take, as the compiler gives them: none where they take the menu's.
std::optional<KindColors> KindsOf(const ShapeTallies& shapes) {
    PaletteList colors = ColorsOf(shapes.tallies);
    if (colors.empty()) return std::nullopt;
    WinPIPixmapUtils().ReduceColorList(colors, kShapeKinds);
    const KindColors kinds = AssignKinds(colors, shapes.tallies);
    // Shapes drawn in pure black alone, as the shipped template draws them, take the menu's colours.
    if (std::ranges::all_of(kinds, [](const auto& kind) { return kind->color == kKindKeys[0]; }))
        return std::nullopt;
    return kinds;
}

}  // namespace

namespace {

/// The layers whose shapes show no highlight: those that draw in white alone or merge with it, and those
/// with no pixel opaque enough to show, as a picture that decodes to nothing adds none.
std::vector<WhiteShape> WhiteShapesOf(const ZREditor& root, const MenuCore::MenuEditor& menu,
                                      const ShapeTallies& shapes,
                                      const std::array<PixelColor, kShapeKinds + 1>& keys) {
    std::vector<WhiteShape> white;
    for (std::size_t index = 0; index < shapes.items.size(); ++index) {
        const std::map<std::uint32_t, std::int64_t>& own = shapes.own[index];
        if (!std::ranges::all_of(
                own, [&](const auto& entry) { return ShownAsBackground(Unpacked(entry.first), keys); }))
            continue;
        // Named as the template names the layer, which the item's label may not keep.
        const MenuCore::MenuItemEditor& item = shapes.items[index];
        const StreamRefEditor stream = item.GetSubpictureLayer().GetStreamRef();
        const std::string name =
            root.GetSF(stream.GetSFRef()).GetStreamByID(stream.GetStreamID()).GetStreamInfo().GetName();
        WhiteShape shape{name.empty() ? item.GetLabel() : name, kWhite, stream.GetSFRef(),
                         static_cast<std::uint32_t>(stream.GetStreamID())};
        shape.empty = own.empty();
        shape.overlay = item.Index() == menu.GetBackground().Index();
        if (!own.empty())
            shape.color = Unpacked(
                std::ranges::max_element(own, {}, [](const auto& entry) { return entry.second; })->first);
        white.push_back(shape);
    }
    return white;
}

/// Where the background's subpicture, the overlay, lights; nothing without one. Read from the picture that
/// its tally decoded, as a second decoding through the project's cache would take names of it that no
/// saved project keeps.
std::optional<OverlayShapes> OverlayOf(const ZREditor& root, const MenuCore::MenuEditor& menu,
                                       const ShapeTallies& shapes,
                                       const std::array<PixelColor, kShapeKinds + 1>& keys) {
    const MenuCore::MenuItemEditor background = menu.GetBackground();
    if (!DrawsTemplateShapes(background)) return std::nullopt;
    const std::optional<WinPIPixmap>& picture = shapes.overlay;
    if (!picture) return OverlayShapes({}, {}, {}, {});
    const bool has_alpha = picture->GetDepth() == 32;
    const PicturePlace place = PlaceOf(root, background, *picture);
    std::vector<bool> lit(static_cast<std::size_t>(picture->GetWidth()) * picture->GetHeight());
    const PixLock lock(*picture);
    for (std::int32_t row = 0; row < picture->GetHeight(); ++row) {
        for (std::int32_t column = 0; column < picture->GetWidth(); ++column) {
            const PixelColor pixel = has_alpha ? picture->GetRGBA(row, column) : picture->GetRGB(row, column);
            lit[static_cast<std::size_t>(row) * picture->GetWidth() + column] =
                (has_alpha ? pixel.alpha : 255) >= kShownAlpha && !ShownAsBackground(pixel, keys);
        }
    }
    return OverlayShapes(place.shown, place.layer, picture->GetBounds().GetSize(), std::move(lit));
}

std::vector<MergedShapeColor> MergedColorsOf(const ShapeTallies& shapes,
                                             const std::array<PixelColor, kShapeKinds + 1>& keys) {
    const PaletteList colors = ColorsOf(shapes.tallies);
    PaletteList kept = colors;
    WinPIPixmapUtils().ReduceColorList(kept, kShapeKinds);
    std::int64_t total = 0;
    for (const PaletteColor& color : colors) total += color.count;
    std::vector<MergedShapeColor> merged;
    for (const PaletteColor& color : colors) {
        const auto same = [&](const PaletteColor& other) { return other.AsPixel() == color.AsPixel(); };
        // A colour keyed to the background is told of with the shapes that show no highlight.
        if (std::ranges::any_of(kept, same) || color.count * kShapeColorShare < total ||
            ShownAsBackground(color.AsPixel(), keys))
            continue;
        const auto nearest = std::ranges::min_element(
            kept, {}, [&](const PaletteColor& other) { return Distance(other, color.AsPixel()); });
        merged.push_back({color.AsPixel(), nearest->AsPixel()});
    }
    return merged;
}

}  // namespace

ShapeColorNotes FindShapeColorNotes(const MenuCore::MenuEditor& menu) {
    const ZREditor root = MenuCoreMacros::GetPGCForMenu(menu).GetZREditor();
    const ShapeTallies shapes = TallyShapes(menu, root);
    const auto keys = ShapeKeys(KindsOf(shapes));
    return {MergedColorsOf(shapes, keys), WhiteShapesOf(root, menu, shapes, keys),
            OverlayOf(root, menu, shapes, keys)};
}

OverlayShapes::OverlayShapes(const PiRect& shown, PiSize layer, PiSize picture, std::vector<bool> lit)
    : shown_(shown), layer_(layer), picture_(picture), lit_(std::move(lit)) {}

bool OverlayShapes::LightsWithin(const PiDRect& item, const PiDRect& bounds) const {
    if (lit_.empty() || item.IsEmpty() || layer_.width <= 0 || layer_.height <= 0) return false;
    // A pixel's centre lies on the frame at item + (shown + pixel + 0.5) / layer * item's size.
    const auto first = [](double from, double origin, double extent, std::int32_t offset,
                          std::int32_t count) { return (from - origin) / extent * count - offset - 0.5; };
    const auto range = [&](double from, double to, double origin, double extent, std::int32_t offset,
                           std::int32_t count, std::int32_t pixels) {
        const double low = std::ceil(first(from, origin, extent, offset, count));
        const double high = std::ceil(first(to, origin, extent, offset, count)) - 1;
        return std::pair{static_cast<std::int32_t>(std::max(low, 0.0)),
                         static_cast<std::int32_t>(std::min(high, pixels - 1.0))};
    };
    const auto [left, right] =
        range(bounds.x, bounds.Right(), item.x, item.width, shown_.Left(), layer_.width, picture_.width);
    const auto [top, bottom] =
        range(bounds.y, bounds.Bottom(), item.y, item.height, shown_.Top(), layer_.height, picture_.height);
    for (std::int32_t row = top; row <= bottom; ++row)
        for (std::int32_t column = left; column <= right; ++column)
            if (lit_[static_cast<std::size_t>(row) * picture_.width + column]) return true;
    return false;
}

void MenuCompiler::TakeTemplateColors() const {
    const ShapeTallies shapes = TallyShapes(*menu_, pgc_->GetZREditor());
    // White shapes are the background, and take no kind: a shape of another colour is lit whatever the
    // others are, and so is a button that its highlight fills.
    const std::optional<KindColors> found = KindsOf(shapes);
    if (!found) return;
    const KindColors& kinds = *found;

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
    for (const MenuCore::MenuItemEditor& item : shapes.items) item.GetSubpictureLayer().SetColorMode(1);
}

}  // namespace Deduva
