/*
 * Turns the program's font descriptions and colours into the forms that text drawing takes.
 * MakeFont serves text box descriptions and GetGDIFont serves PiFont objects, keeping its result
 * inside the font for the next call. Both rely on MakeFontIn, which picks the family, falls back
 * to sans-serif and settles for a style the family has.
 */
#include "render/items/gdiplus_text_box_utils.h"

#include <array>
#include <cmath>

#include "core/util/unicode.h"
#include "model/menus/model/menu_text.h"
#include "pixmap/graphics.h"
#include "platform/text/text_layout.h"
#include "render/renderers/pi_color.h"

namespace DidedSurface {

// Copies the font itself, so the clone shares nothing with the original. A null font, left by a
// failed lookup, stays null in the clone.
std::unique_ptr<PsImplementation> GDIFontImplementation::Clone() const {
    return std::make_unique<GDIFontImplementation>(
        font_ ? std::make_unique<DidedCompositor::GdiPlusFont>(*font_) : nullptr);
}

}  // namespace DidedSurface

namespace {

using DidedCompositor::GdiPlusFont;
namespace Style = DidedSurface::PiFontStyle;

constexpr std::string_view kSansSerif = "sans-serif";
using platform::kLargestEm;

bool Offers(const platform::FontFaces& faces, std::uint32_t style) {
    // Lines under and through text are drawn for any face.
    return faces.Offers((style & Style::kBold) != 0, (style & Style::kItalic) != 0);
}

/// The requested style, or the nearest one that the family has faces for.
std::uint32_t AvailableStyle(const platform::FontFaces& faces, std::uint32_t style) {
    if (Offers(faces, style)) return style;
    constexpr std::array<std::uint32_t, 4> kBits{Style::kBold, Style::kItalic, Style::kUnderline,
                                                 Style::kStrikeout};
    // A plain style that is missing gives way to the first one offered, so a family with just a
    // bold face yields bold.
    if (style == 0) {
        for (const std::uint32_t bit : kBits) {
            if (Offers(faces, bit)) return bit;
        }
        return 0;
    }
    // Each requested bit is tested alone and dropped if unavailable. Bold italic in a family with
    // just regular and bold faces becomes bold.
    for (const std::uint32_t bit : kBits) {
        if ((style & bit) != 0 && !Offers(faces, bit)) style &= ~bit;
    }
    return style;
}

/// Null when neither the family nor the sans-serif family can give a font of that size.
std::unique_ptr<GdiPlusFont> MakeFontIn(const std::string& family, std::uint32_t style, double em_pixels) {
    // Written as a negated range so that a size that is not a number is refused along with zero,
    // negative and too large ones.
    if (!(em_pixels > 0 && em_pixels <= kLargestEm)) return nullptr;
    for (const std::string_view name : {std::string_view(family), kSansSerif}) {
        const platform::FontFaces faces = platform::FindFontFaces(name);
        if (faces.family.empty()) continue;
        // Takes the family name that the lookup returned, and fits the style to that family's
        // faces, not to those of the requested one.
        return std::make_unique<GdiPlusFont>(
            GdiPlusFont{faces.family, static_cast<float>(em_pixels), AvailableStyle(faces, style)});
    }
    return nullptr;
}

}  // namespace

namespace GdiPlusTextBoxUtils {

bool MakeStringFormat(std::int32_t alignment, DidedCompositor::StringFormat& format) {
    using Format = DidedCompositor::StringFormat;
    format.alignment = alignment == 1 ? Format::kCenter : alignment == 2 ? Format::kFar : Format::kNear;
    // Flags are added to those already in the format, while alignment and trimming are
    // overwritten.
    format.flags |= Format::kNoClip | Format::kMeasureTrailingSpaces;
    format.trimming = Format::kTrimmingWord;
    return true;
}

void SetGraphicObjectFlagsForText(Graphics& graphics, bool fast) {
    graphics.SetTextRenderingHint(TextRenderingHint::AntiAlias);
    graphics.SetCompositingQuality(fast ? CompositingQuality::HighSpeed : CompositingQuality::HighQuality);
}

bool MakeFont(const FontDescription& description, std::unique_ptr<GdiPlusFont>& font) {
    // The description's bits have their own layout, with strikeout at 0x80, so they are translated
    // one by one; other bits are ignored.
    constexpr std::uint8_t kBold = 0x01, kItalic = 0x02, kUnderline = 0x04, kStrikeout = 0x80;
    std::uint32_t style = 0;
    if ((description.style & kBold) != 0) style |= Style::kBold;
    if ((description.style & kItalic) != 0) style |= Style::kItalic;
    if ((description.style & kUnderline) != 0) style |= Style::kUnderline;
    if ((description.style & kStrikeout) != 0) style |= Style::kStrikeout;
    // The pixel size is rounded up to a whole number, so 13.3 becomes 14. On failure the caller's
    // font is replaced by null.
    font = MakeFontIn(description.family, style, std::ceil(description.points * kPixelsPerPoint));
    return font != nullptr;
}

}  // namespace GdiPlusTextBoxUtils

namespace DidedCompositor {

// Packs alpha in the top byte, then red, green and blue. A component of 0.5 gives 127; 1.5 gives
// 382, whose low byte is 126, so values above 1 wrap instead of saturating.
std::uint32_t ToGdiColor(const PiColor& color) {
    const auto byte = [](float component) {
        // Truncated toward zero and kept to its low byte; what is not a number counts as 0.
        const double scaled = double(component) * 255.0;
        // Also catches values too large for the integer conversion below, whose result would be
        // undefined.
        if (!(std::abs(scaled) < 2147483647.0)) return std::uint32_t{0};
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFF;
    };
    return byte(color.alpha) << 24 | byte(color.red) << 16 | byte(color.green) << 8 | byte(color.blue);
}

std::uint32_t ToGdiColor(const float (&color)[4]) {
    return ToGdiColor(PiColor{color[0], color[1], color[2], color[3]});
}

std::unique_ptr<GdiPlusFont> GetGDIFont(DidedSurface::PiFont* font) {
    if (font == nullptr) return nullptr;
    auto* held = dynamic_cast<DidedSurface::GDIFontImplementation*>(font->GetImplementation());
    // An implementation of another kind is replaced. One of this kind is reused even if it holds
    // no font, so a failed lookup is not repeated.
    if (held == nullptr || held->GetKind() != DidedSurface::GDIFontImplementation::kKind) {
        // Unlike in MakeFont, the pixel size is not rounded up here.
        auto made = std::make_unique<DidedSurface::GDIFontImplementation>(
            MakeFontIn(unicode::ConvertWideToByte(font->face), font->style, font->size * kPixelsPerPoint));
        // The pointer is taken before the move, which empties made but leaves the object where it
        // is.
        held = made.get();
        font->SetImplementation(std::move(made));
    }
    // The caller gets its own copy, so changing it does not touch the one kept in the font.
    return held->GetFont() != nullptr ? std::make_unique<GdiPlusFont>(*held->GetFont()) : nullptr;
}

}  // namespace DidedCompositor
