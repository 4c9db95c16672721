/*
 * Lays out text with Pango, measures it and draws it into coverage masks through Cairo, with
 * Fontconfig telling which faces a family really has. Create picks the face, sets width and
 * alignment and hands Pango repaired UTF-8; the other methods then read that finished layout.
 * Fill, Outline and CharacterBounds all add Indent, so that drawing and measuring agree on where
 * unwrapped text starts. Font lookups are kept for the whole process behind a lock.
 */
#include "platform/text/text_layout.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

#include <pango/pangocairo.h>

#include "platform/text/cairo_canvas.h"
#include "platform/text/font_configuration.h"

namespace platform {
namespace {

using cairo::Owned;

// Pango counts 1/1024 pixels in an int. This limit, like the largest em, is far beyond any television
// picture.
constexpr double kWidestLine = 1 << 20;

constexpr std::string_view kFallbackFamily = "sans-serif";

using Layout = Owned<PangoLayout, g_object_unref>;

/// Pango takes nothing but well-formed UTF-8.
std::string WellFormed(std::string_view text) {
    // The length is passed along because a string_view need not end in a zero. Malformed bytes are
    // replaced, so the result can be longer than the input.
    const Owned<gchar, g_free> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return valid.get();
}

std::string FamilyOf(FcPattern* pattern) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) return {};
    // The characters belong to the pattern; the returned string is a copy that outlives it.
    return reinterpret_cast<const char*>(family);
}

// Works in two steps: a match finds the family that really serves the name, then a listing of that
// family shows which weights and slants exist. The family returned can therefore differ from the
// one asked for.
FontFaces QueryFontFaces(const std::string& family) {
    UseFontConfiguration();
    FontFaces faces;
    const Owned<FcPattern, FcPatternDestroy> wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Added second, so it is preferred only after the wanted family. The call needs a closing
    // zero, which this view has because it spans a whole string literal.
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFamily.data()));
    // Fontconfig expects both substitutions, in this order, before a match.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Owned<FcPattern, FcPatternDestroy> match(FcFontMatch(nullptr, wanted.get(), &result));
    if (!match) return faces;
    faces.family = FamilyOf(match.get());

    const Owned<FcPattern, FcPatternDestroy> named(FcPatternCreate());
    FcPatternAddString(named.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(faces.family.c_str()));
    const Owned<FcObjectSet, FcObjectSetDestroy> fields(FcObjectSetBuild(FC_WEIGHT, FC_SLANT, nullptr));
    const Owned<FcFontSet, FcFontSetDestroy> found(FcFontList(nullptr, named.get(), fields.get()));
    for (int i = 0; found && i < found->nfont; ++i) {
        // These defaults stand when a font gives no plain integer for a field, so such a font
        // counts as regular and upright.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(found->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found->fonts[i], FC_SLANT, 0, &slant);
        // Medium counts as regular and demibold upwards as bold. Light and thinner weights set no
        // flag, so a family with nothing else offers no face here.
        const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
        const bool regular_weight = weight > FC_WEIGHT_LIGHT && !bold;
        const bool italic = slant != FC_SLANT_ROMAN;
        if (regular_weight) (italic ? faces.italic : faces.regular) = true;
        if (bold) (italic ? faces.bold_italic : faces.bold) = true;
    }
    return faces;
}

/// Unhinted, with hint metrics off and glyph positions unrounded, so that text takes the same room at any
/// scale and under any desktop's settings.
Layout MakeUnhintedLayout() {
    // Has to come before the font map is used, so that Pango sees the configuration set up there.
    // Later calls cost next to nothing.
    UseFontConfiguration();
    const Owned<PangoContext, g_object_unref> context(
        pango_font_map_create_context(pango_cairo_font_map_get_default()));
    const Owned<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    // The layout keeps its own reference to the context, so the local one may go.
    return Layout(pango_layout_new(context.get()));
}

void SetFont(PangoLayout* layout, const Font& font) {
    const FontFaces faces = FindFontFaces(font.family);
    // A face that is not there is dropped one style at a time, never drawn slanted or thickened.
    bool bold = font.bold, italic = font.italic;
    if (!faces.Offers(bold, italic)) {
        // Bold is tested first and so wins over italic. Asked for bold italic where only the
        // upright bold exists, this line keeps bold, and the next finds no bold italic and drops
        // italic.
        if (bold && !faces.Offers(true, false)) bold = false;
        if (italic && !faces.Offers(bold, true)) italic = false;
    }
    // Pango reads this as a comma-separated list and turns to the second name for what the first
    // lacks. If the lookup found no family, the name asked for is used as it is.
    const std::string families =
        WellFormed((faces.family.empty() ? font.family : faces.family) + ',' + std::string(kFallbackFamily));
    const Owned<PangoFontDescription, pango_font_description_free> face(pango_font_description_new());
    pango_font_description_set_family(face.get(), families.c_str());
    // An absolute size is in device units, not points, so the screen's resolution plays no part:
    // an em of 20 is passed as 20480.
    pango_font_description_set_absolute_size(face.get(), font.em_pixels * PANGO_SCALE);
    pango_font_description_set_weight(face.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(face.get(), italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, face.get());

    const Owned<PangoAttrList, pango_attr_list_unref> lines(pango_attr_list_new());
    // The list takes ownership of each attribute put in it. A new attribute covers the whole text
    // unless given a range.
    if (font.underline) pango_attr_list_insert(lines.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeout) pango_attr_list_insert(lines.get(), pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, lines.get());
}

PangoAlignment PangoAlignmentOf(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Centre: return PANGO_ALIGN_CENTER;
        case TextAlignment::Far: return PANGO_ALIGN_RIGHT;
        case TextAlignment::Near: break;
    }
    return PANGO_ALIGN_LEFT;
}

bool IsUsable(double value) { return std::isfinite(value) && std::abs(value) < cairo::kFarthest; }

}  // namespace

FontFaces FindFontFaces(std::string_view family) {
    static std::mutex lock;
    static std::map<std::string, FontFaces, std::less<>> known;
    // Held during the query too, so two threads asking for the same name do not both search.
    // Answers are never refreshed: a font installed later goes unseen for a name already looked
    // up.
    const std::lock_guard hold(lock);
    const auto found = known.find(family);
    if (found != known.end()) return found->second;
    const std::string name = WellFormed(family);
    // The key is the name as given, not the repaired one, so that the next find with the same
    // bytes hits.
    return known.emplace(std::string(family), QueryFontFaces(name)).first->second;
}

struct TextLayout::Parts {
    Layout layout;
    TextAlignment alignment = TextAlignment::Near;
    // Whether Pango aligns the lines within a given width; if not, Indent places the block.
    bool has_width = false;
};

TextLayout::TextLayout(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

TextLayout::~TextLayout() = default;

std::unique_ptr<TextLayout> TextLayout::Create(std::string_view text, const Font& font, double width,
                                               TextAlignment alignment) {
    // Written as a negation so that a NaN size is refused as well.
    if (!(font.em_pixels > 0 && font.em_pixels <= kLargestEm)) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->layout = MakeUnhintedLayout();
    parts->alignment = alignment;
    PangoLayout* layout = parts->layout.get();
    SetFont(layout, font);
    // Zero, negative, NaN or too large a width leaves the text unwrapped. Below the limit, the
    // value in Pango units stays under 2^30 and fits an int.
    if (width > 0 && width < kWidestLine) {
        pango_layout_set_width(layout, pango_units_from_double(width));
        parts->has_width = true;
    }
    // Breaks between words, and inside a word only when it is too long for a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PangoAlignmentOf(alignment));
    pango_layout_set_text(layout, WellFormed(text).c_str(), -1);
    return std::unique_ptr<TextLayout>(new TextLayout(std::move(parts)));
}

double TextLayout::Height() const {
    // Line by line, since Pango's own total overflows for a long text.
    double height = 0.0;
    for (const GSList* line = pango_layout_get_lines_readonly(parts_->layout.get()); line;
         line = line->next) {
        PangoRectangle extent{};
        // The logical extent is asked for, not the ink, so a line without tall letters or with
        // none at all still counts its full height.
        pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &extent);
        height += pango_units_to_double(extent.height);
    }
    return height;
}

// Without a width, Pango aligns lines only against the widest one, so the block as a whole has to
// move for x to be its centre or right edge. A block 100 wide gives -50 for Centre and -100 for
// Far.
double TextLayout::Indent() const {
    if (parts_->has_width || parts_->alignment == TextAlignment::Near) return 0;
    PangoRectangle logical{};
    pango_layout_get_extents(parts_->layout.get(), nullptr, &logical);
    const double width = pango_units_to_double(logical.width);
    return parts_->alignment == TextAlignment::Centre ? -width / 2 : -width;
}

TextLayout::Box TextLayout::CharacterBounds(std::size_t index) const {
    PangoRectangle room{};
    const char* text = pango_layout_get_text(parts_->layout.get());
    // The index counts bytes of the repaired text, not characters. The length itself is allowed
    // and gives the place after the last character; anything beyond gives an empty box.
    if (index > std::char_traits<char>::length(text)) return {};
    pango_layout_index_to_pos(parts_->layout.get(), static_cast<int>(index), &room);
    // A character that runs right to left has a negative width.
    const double x = pango_units_to_double(std::min(room.x, room.x + room.width)) + Indent();
    // For example, a room at 50 with width -10 becomes a box at 40 with width 10.
    return {x, pango_units_to_double(room.y), pango_units_to_double(std::abs(room.width)),
            pango_units_to_double(room.height)};
}

namespace {

/// A text canvas over what the layout's ink at (x, y) may touch, before the scale.
cairo::Canvas TextCanvas(PangoLayout* layout, double x, double y, double reach, const ShapeRaster& raster) {
    PangoRectangle ink{};
    // Ink is what gets painted, and it may stick out of the logical box, as slanted letters do.
    pango_layout_get_extents(layout, &ink, nullptr);
    const double left = x + pango_units_to_double(ink.x) - reach;
    const double top = y + pango_units_to_double(ink.y) - reach;
    // Left has already moved out by one reach, hence two here: ink from 10 to 30 with reach 2
    // gives 8 to 32.
    const double right = left + pango_units_to_double(ink.width) + 2 * reach;
    const double bottom = top + pango_units_to_double(ink.height) + 2 * reach;
    ShapeRaster smooth = raster;
    // Text starts out in grey levels whatever the raster says. Fill leaves it so, while Outline
    // sets the raster's own choice again.
    smooth.smooth = true;
    return cairo::Canvas(cairo::Within(raster.clip, left * raster.scale_x, top * raster.scale_y,
                                       right * raster.scale_x, bottom * raster.scale_y),
                         smooth, cairo::kTextShift);
}

}  // namespace

Coverage TextLayout::Fill(double x, double y, const ShapeRaster& raster) const {
    x += Indent();
    // The canvas bounds are multiplied by the scale without being sorted again, so a negative
    // scale would swap left and right.
    if (!(IsUsable(x) && IsUsable(y)) || !(raster.scale_x > 0 && raster.scale_y > 0)) return {};
    cairo::Canvas canvas = TextCanvas(parts_->layout.get(), x, y, 0, raster);
    if (!canvas.IsReady()) return {};
    cairo_move_to(canvas.Get(), x, y);
    pango_cairo_show_layout(canvas.Get(), parts_->layout.get());
    return canvas.Take();
}

Coverage TextLayout::Outline(double x, double y, double pen_width, const ShapeRaster& raster) const {
    x += Indent();
    if (!(IsUsable(x) && IsUsable(y) && IsUsable(pen_width)) || !(raster.scale_x > 0 && raster.scale_y > 0))
        return {};
    cairo::Canvas canvas = TextCanvas(parts_->layout.get(), x, y, std::abs(pen_width), raster);
    if (!canvas.IsReady()) return {};
    cairo_set_antialias(canvas.Get(), raster.smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_move_to(canvas.Get(), x, y);
    // Adds the glyph outlines to the path instead of painting them. The pen is centred on the
    // outline, so half its width falls inside the letters.
    pango_cairo_layout_path(canvas.Get(), parts_->layout.get());
    cairo_set_line_width(canvas.Get(), pen_width);
    cairo_set_line_join(canvas.Get(), CAIRO_LINE_JOIN_MITER);
    cairo_stroke(canvas.Get());
    return canvas.Take();
}

std::optional<double> MeasureTextHeight(std::string_view text, const Font& font, double width) {
    // Made even for empty text, so that an unusable font size gives nullopt rather than 0.
    const std::unique_ptr<TextLayout> layout = TextLayout::Create(text, font, width, TextAlignment::Near);
    if (!layout) return std::nullopt;
    // Pango keeps one line for empty text, and Height would report that line's height.
    return text.empty() ? 0.0 : layout->Height();
}

}  // namespace platform
