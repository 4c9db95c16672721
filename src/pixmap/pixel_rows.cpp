#include "pixmap/pixel_rows.h"

#include "pixmap/packed_index.h"
#include "pixmap/pixmap.h"

using enum PIPixmap::PixelFormatType;

namespace {

/// Each colour's nearest index in the pixmap's table. A drawn row is mostly runs of one colour, so the
/// table is searched again only where the colour changes.
void WriteIndexedRow(PIPixmap& pixmap, std::uint8_t* line, std::int32_t first_column,
                     std::span<const PixelColor> colors) {
    const int depth = pixmap.GetDepth();
    std::int32_t column = first_column;
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < colors.size(); ++i, ++column) {
        if (i == 0 || colors[i] != colors[i - 1]) index = pixmap.ColorTableFindIndex(colors[i]);
        std::uint8_t& byte = line[column * depth / 8];
        byte = WithPackedIndex(byte, column, depth, index);
    }
}

}  // namespace

void ReadPixelRow(const PIPixmap& pixmap, std::int32_t row, std::int32_t first_column,
                  std::span<PixelColor> colors) {
    const std::uint8_t* line = pixmap.GetConstScanLine(row);
    std::int32_t column = first_column;
    switch (pixmap.GetPixelFormat()) {
        case Bgra32:
            for (PixelColor& color : colors) color = LoadBgra(line + 4 * column++);
            break;
        case Bgr24:
            for (PixelColor& color : colors) color = LoadBgr(line + 3 * column++);
            break;
        case Bgrx32:
            for (PixelColor& color : colors) color = LoadBgr(line + 4 * column++);
            break;
        default:
            for (PixelColor& color : colors) color = pixmap.GetRGB(row, column++);
    }
}

void WritePixelRow(PIPixmap& pixmap, std::int32_t row, std::int32_t first_column,
                   std::span<const PixelColor> colors) {
    std::uint8_t* line = pixmap.GetScanLine(row);
    std::int32_t column = first_column;
    switch (pixmap.GetPixelFormat()) {
        case Bgra32:
            for (const PixelColor color : colors) StoreBgra(line + 4 * column++, color);
            break;
        case Bgr24:
            for (const PixelColor color : colors) StoreBgr(line + 3 * column++, color);
            break;
        case Bgrx32:
            for (const PixelColor color : colors)
                StoreBgra(line + 4 * column++, color.WithAlpha(PixelColor::kOpaque));
            break;
        case Indexed1:
        case Indexed4:
        case Indexed8: WriteIndexedRow(pixmap, line, first_column, colors); break;
        default:
            for (const PixelColor color : colors) pixmap.SetRGB(row, column++, color);
    }
}
