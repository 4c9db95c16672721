/*
 * Measures how tall a text stands once Pango has wrapped it. MeasureTextHeight refuses sizes that
 * it cannot lay out, LayOut builds a fresh layout for each call from the font, the width and the
 * cleaned text, and the heights of the resulting lines are added up. Nothing is kept between
 * calls, and the Owned pointers release each Pango, cairo and GLib object.
 */
#include "platform/text_layout.h"

#include <memory>

#include <pango/pangocairo.h>

namespace platform {
namespace {

// Pango counts 1/1024 pixels in an int. Both limits are far beyond any television picture.
constexpr double kLargestEm = 4096;
// In Pango's units this is 2^20 * 1024 = 2^30, which still fits in an int. A box this wide or
// wider is laid out as if it had no width.
constexpr double kWidestLine = 1 << 20;

constexpr std::string_view kFallbackFamily = "sans-serif";

template <class T, auto Release>
using Owned = std::unique_ptr<T, decltype([](T* object) { Release(object); })>;

using Layout = Owned<PangoLayout, g_object_unref>;

/// Pango takes nothing but well-formed UTF-8.
std::string WellFormed(std::string_view text) {
    // The text must not be a null pointer, which an empty view may hold: MeasureTextHeight returns
    // before this for empty text, and a family always has the fallback behind it.
    const Owned<gchar, g_free> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return valid.get();
}

/// Without hinting, so that text takes the same room at any scale and under any desktop's settings.
Layout MakeUnhintedLayout() {
    const Owned<PangoContext, g_object_unref> context(
        pango_font_map_create_context(pango_cairo_font_map_get_default()));
    const Owned<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    // The layout holds its own reference to the context, so the context may be released here.
    return Layout(pango_layout_new(context.get()));
}

// Pango reads the family as a list split at commas and tries it in order: "Arial" becomes
// "Arial,sans-serif".
void SetFont(PangoLayout* layout, const Font& font) {
    const std::string families = WellFormed(font.family + ',' + std::string(kFallbackFamily));
    const Owned<PangoFontDescription, pango_font_description_free> face(pango_font_description_new());
    pango_font_description_set_family(face.get(), families.c_str());
    pango_font_description_set_absolute_size(face.get(), font.em_pixels * PANGO_SCALE);
    pango_font_description_set_weight(face.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(face.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, face.get());

    const Owned<PangoAttrList, pango_attr_list_unref> lines(pango_attr_list_new());
    // The list takes over each attribute, which by default covers the whole text.
    if (font.underline) pango_attr_list_insert(lines.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeout) pango_attr_list_insert(lines.get(), pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, lines.get());
}

Layout LayOut(std::string_view text, const Font& font, double width) {
    Layout layout = MakeUnhintedLayout();
    SetFont(layout.get(), font);
    if (width > 0 && width < kWidestLine)
        pango_layout_set_width(layout.get(), pango_units_from_double(width));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), WellFormed(text).c_str(), -1);
    return layout;
}

}  // namespace

std::optional<double> MeasureTextHeight(std::string_view text, const Font& font, double width) {
    if (text.empty()) return 0.0;
    // Written as a negated range so that a NaN size is refused too.
    if (!(font.em_pixels > 0 && font.em_pixels <= kLargestEm)) return std::nullopt;

    // Line by line, since Pango's own total overflows for a long text.
    const Layout layout = LayOut(text, font, width);
    double height = 0.0;
    for (const GSList* line = pango_layout_get_lines_readonly(layout.get()); line; line = line->next) {
        PangoRectangle extent{};
        // The logical extent is asked for, not the inked one, so a blank line counts with its full
        // height.
        pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &extent);
        height += pango_units_to_double(extent.height);
    }
    return height;
}

}  // namespace platform
