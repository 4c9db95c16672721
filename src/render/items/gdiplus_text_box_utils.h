#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/items/primitives.h"

class Graphics;
struct PiColor;

namespace DidedCompositor {

/// A font of the drawing library: the family the system resolved, a size in pixels and the `PiFont` style
/// bits that the family has faces for.
struct GdiPlusFont {
    std::string family;
    float em_pixels = 0;
    std::uint32_t style = 0;
};

/// The text settings of a box: where lines go across it, how they break, and what is measured.
struct StringFormat {
    enum Alignment : std::int32_t { kNear = 0, kCenter = 1, kFar = 2 };
    enum Flags : std::int32_t { kMeasureTrailingSpaces = 0x0800, kNoClip = 0x4000 };
    enum Trimming : std::int32_t { kTrimmingNone = 0, kTrimmingCharacter = 1, kTrimmingWord = 2 };

    std::int32_t alignment = kNear;
    std::int32_t flags = 0;
    std::int32_t trimming = kTrimmingNone;
    std::int32_t status = 0;  ///< The last failure of a setting.
};

}  // namespace DidedCompositor

namespace DidedSurface {

/// What the drawing-library bot made of a `PiFont`.
class GDIFontImplementation : public PsImplementation {
public:
    static constexpr std::int32_t kKind = 1;

    explicit GDIFontImplementation(std::unique_ptr<DidedCompositor::GdiPlusFont> font)
        : font_(std::move(font)) {}
    std::unique_ptr<PsImplementation> Clone() const override;

    std::int32_t GetKind() const { return kKind; }
    const DidedCompositor::GdiPlusFont* GetFont() const { return font_.get(); }

private:
    std::unique_ptr<DidedCompositor::GdiPlusFont> font_;
};

}  // namespace DidedSurface

/// The text settings that the drawing-library bot applies before it draws text.
namespace GdiPlusTextBoxUtils {

/// Alignment 1 centres, 2 puts lines at the far edge, anything else at the near one; the text is not
/// clipped, trailing spaces count and lines break between words. Always true.
bool MakeStringFormat(std::int32_t alignment, DidedCompositor::StringFormat& format);

/// Antialiased text; compositing by speed when `fast`, else by quality.
void SetGraphicObjectFlagsForText(Graphics& graphics, bool fast);

/// A face by its 8-bit name, a style byte (bit 0 bold, 1 italic, 2 underline, 7 strikeout) and a size in
/// points.
struct FontDescription {
    std::string family;
    std::uint8_t style = 0;
    double points = 0;
};

/// A font of ceil(points x 4 / 3) pixels; false, and no font, when none can be made.
bool MakeFont(const FontDescription& description, std::unique_ptr<DidedCompositor::GdiPlusFont>& font);

}  // namespace GdiPlusTextBoxUtils

namespace DidedCompositor {

/// Red, green, blue and alpha of 0 to 1 as ARGB, each truncated to 8 bits.
std::uint32_t ToGdiColor(const PiColor& color);
std::uint32_t ToGdiColor(const float (&color)[4]);

/// A copy of the font that `font`'s implementation holds, made and kept there first when it has none of
/// the drawing library; null when none can be made.
std::unique_ptr<GdiPlusFont> GetGDIFont(DidedSurface::PiFont* font);

}  // namespace DidedCompositor
