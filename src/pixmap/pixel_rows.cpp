#include "pixmap/pixel_rows.h"

#include "pixmap/pixmap.h"

using enum PIPixmap::PixelFormatType;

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
        default:
            for (const PixelColor color : colors) pixmap.SetRGB(row, column++, color);
    }
}
