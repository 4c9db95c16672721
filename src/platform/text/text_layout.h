#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/shape_coverage.h"

namespace platform {

/// The largest em, in pixels, that text is laid out in: Pango counts 1/1024 pixels in an int, and this is far
/// beyond any television picture.
inline constexpr double kLargestEm = 4096;

/// A font to ask the system for. A face that is not installed takes the one the system puts in its place,
/// else the sans-serif face; a bold or italic face that the family does not have is left out, not made up.
struct Font {
    std::string family;
    double em_pixels = 0.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

/// The family that the system gives for a name, and which of its faces are installed.
struct FontFaces {
    std::string family;
    bool regular = false;
    bool bold = false;
    bool italic = false;
    bool bold_italic = false;

    bool Offers(bool with_bold, bool with_italic) const {
        return with_bold ? (with_italic ? bold_italic : bold) : (with_italic ? italic : regular);
    }
};

FontFaces FindFontFaces(std::string_view family);

/// Where lines go across the width of their box.
enum class TextAlignment { Near, Centre, Far };

/// UTF-8 text laid out in a font, wrapped between words, and within a word wider than the box, to a width;
/// without a positive width, only at its own line breaks. Glyphs are placed without hinting and without
/// rounding, so the text takes the same room at any scale; lines start at the top of the box, and those
/// below it are kept.
class TextLayout {
public:
    /// Null when no font can be made in that size.
    static std::unique_ptr<TextLayout> Create(std::string_view text, const Font& font, double width,
                                              TextAlignment alignment);
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    ~TextLayout();

    /// The height of all the lines.
    double Height() const;

    struct Box {
        double x = 0, y = 0, width = 0, height = 0;
    };
    /// The room of the character that starts at byte `index`, from the top left of the box.
    Box CharacterBounds(std::size_t index) const;

    /// Grey levels of the text, its box's top left at (`x`, `y`), both before the raster's scale.
    Coverage Fill(double x, double y, const ShapeRaster& raster) const;
    /// The outline of the glyphs widened by a line `pen_width` wide, before the scale.
    Coverage Outline(double x, double y, double pen_width, const ShapeRaster& raster) const;

private:
    struct Parts;
    explicit TextLayout(std::unique_ptr<Parts> parts);

    /// Lines centred or put right within no width stand on the box's left edge, as the text's own width.
    double Indent() const;

    std::unique_ptr<Parts> parts_;
};

/// The height in pixels of the text laid out as `TextLayout` lays it out. Nothing when no font can be made
/// in that size; otherwise empty text has the height 0.
std::optional<double> MeasureTextHeight(std::string_view text, const Font& font, double width);

}  // namespace platform
