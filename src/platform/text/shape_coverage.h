#pragma once

#include <cstdint>
#include <vector>

namespace platform {

/// A rectangle of whole pixels.
struct PixelArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

/// How much of each pixel of an area a shape covers, from 0 to 255, row after row.
struct Coverage {
    PixelArea area;
    std::vector<std::uint8_t> levels;

    const std::uint8_t* Row(std::int32_t y) const { return levels.data() + std::size_t(y) * area.width; }
};

/// How shapes are placed on the pixels. Coordinates are multiplied by the scale; then pixel centres lie on
/// whole numbers, so a fill of (x, y, w, h) covers columns x to x + w - 1 and a line one unit wide round it
/// covers a ring of (w + 1) x (h + 1) pixels.
struct ShapeRaster {
    double scale_x = 1;
    double scale_y = 1;
    bool smooth = false;  ///< Edges in grey levels; otherwise each pixel is in or out by its centre.
    PixelArea clip;       ///< Nothing outside it is covered.
};

/// A line of a width, in units before the scale. Dashes alternate on and off from the start of each figure,
/// in multiples of the width.
struct StrokeStyle {
    double width = 1;
    std::vector<double> dashes;
};

Coverage FillRectangle(double x, double y, double width, double height, const ShapeRaster& raster);
Coverage StrokeLine(double x0, double y0, double x1, double y1, const StrokeStyle& stroke,
                    const ShapeRaster& raster);
/// The outline runs right from the top left corner, then down, left and up.
Coverage StrokeRectangle(double x, double y, double width, double height, const StrokeStyle& stroke,
                         const ShapeRaster& raster);

}  // namespace platform
