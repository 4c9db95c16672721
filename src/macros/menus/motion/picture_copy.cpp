#include "macros/menus/motion/picture_copy.h"

#include <cstdint>

#include "pixmap/pixel_color.h"
#include "pixmap/pixmap.h"

namespace MotionMenu {

namespace {

using Format = PIPixmap::PixelFormatType;

int BytesPerPixel(Format format) {
    switch (format) {
        case Format::Bgr24: return 3;
        case Format::Bgra32:
        case Format::Bgrx32: return 4;
        default: return 0;
    }
}

/// One line of the picture. A source that blends lays its pixels over the target's, which an opaque one
/// replaces; false when the line has a pixel that is not, with the line written only in part.
bool CopyLine(const std::uint8_t* from, Format from_format, bool blends, std::uint8_t* to, Format to_format,
              std::int32_t width) {
    const int from_step = BytesPerPixel(from_format);
    const int to_step = BytesPerPixel(to_format);
    // A source without alpha reads as opaque; only a target with alpha of its own keeps the source's.
    const bool keeps_alpha = from_format == Format::Bgra32 && to_format == Format::Bgra32;
    for (std::int32_t x = 0; x < width; ++x, from += from_step, to += to_step) {
        if (blends && from[kAlphaByte] != PixelColor::kOpaque) return false;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        if (to_step == 4) to[kAlphaByte] = keeps_alpha ? from[kAlphaByte] : PixelColor::kOpaque;
    }
    return true;
}

}  // namespace

bool CopyPictureByLines(const PIPixmap& from, PIPixmap& to) {
    const Format from_format = from.GetPixelFormat();
    const Format to_format = to.GetPixelFormat();
    if (from.GetWidth() != to.GetWidth() || from.GetHeight() != to.GetHeight() ||
        BytesPerPixel(from_format) == 0 || BytesPerPixel(to_format) == 0 || &from == &to)
        return false;
    const PixLock from_lock(from);
    const PixLock to_lock(to);
    for (std::int32_t y = 0; y < from.GetHeight(); ++y) {
        if (!CopyLine(from.GetConstScanLine(from.RowOfLine(y)), from_format, from.BlendsWhenDrawn(),
                      to.GetScanLine(to.RowOfLine(y)), to_format, from.GetWidth()))
            return false;
    }
    return true;
}

void CopyPicture(const PIPixmap& from, PIPixmap& to) {
    // Opaque lines already copied come out the same when the general path draws them again.
    if (!CopyPictureByLines(from, to)) to.StretchBits(from, to.GetBounds(), from.GetBounds());
}

}  // namespace MotionMenu
