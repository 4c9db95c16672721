#include "model/menus/model/menu_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/util/truncate.h"
#include "core/util/unicode.h"
#include "platform/text/text_layout.h"

namespace {

// The largest size whose em the platform lays out.
static_assert(kLargestFontSize * kPixelsPerPoint <= platform::kLargestEm &&
              (kLargestFontSize + 1) * kPixelsPerPoint > platform::kLargestEm);

platform::Font MakeFont(const std::string& face, std::uint8_t style, double size) {
    return {
        .family = face,
        .em_pixels = std::ceil(std::trunc(size) * kPixelsPerPoint),
        .bold = (style & FontStyle::kBold) != 0,
        .italic = (style & FontStyle::kItalic) != 0,
        .underline = (style & FontStyle::kUnderline) != 0,
        .strikeout = (style & FontStyle::kStrikeout) != 0,
    };
}

}  // namespace

std::int32_t MeasureMenuText(float box_width, float box_height, std::u16string_view text,
                             const std::string& face, std::uint8_t style, double size) {
    const std::optional<double> height =
        platform::MeasureTextHeight(unicode::ConvertWideToByte(text), MakeFont(face, style, size), box_width);
    // Without a font nothing is laid out, and the box keeps the height it was given.
    if (!height) return TruncateTo<std::int32_t>(box_height);
    return TruncateTo<std::int32_t>(box_height > 0 ? std::min<double>(*height, box_height) : *height);
}
