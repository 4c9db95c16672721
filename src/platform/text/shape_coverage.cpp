/*
 * Draws rectangles and lines with Cairo into 8-bit coverage masks. Each drawing function rejects
 * numbers out of Cairo's range, makes a canvas over the part of the clip that the shape may touch,
 * draws in unscaled coordinates and takes the pixels out. Bad input and a shape far outside the
 * clip both give an empty Coverage.
 */
#include "platform/text/shape_coverage.h"

#include <cmath>

#include "platform/text/cairo_canvas.h"

namespace platform {
namespace {

// NaN and infinities fail the first test; the second keeps magnitudes below 4194304.
bool IsUsable(double value) { return std::isfinite(value) && std::abs(value) < cairo::kFarthest; }

/// A canvas over the part of the clip that a shape within these bounds, before the scale, may touch.
cairo::Canvas CanvasFor(const ShapeRaster& raster, double left, double top, double right, double bottom,
                        double reach) {
    // Sorting the ends lets a line run leftwards or upwards and a rectangle have a negative size.
    const double x0 = std::min(left, right) - reach, x1 = std::max(left, right) + reach;
    const double y0 = std::min(top, bottom) - reach, y1 = std::max(top, bottom) + reach;
    const double sx = std::abs(raster.scale_x), sy = std::abs(raster.scale_y);
    return cairo::Canvas(cairo::Within(raster.clip, x0 * sx, y0 * sy, x1 * sx, y1 * sy), raster,
                         cairo::kShapeShift);
}

void ApplyStroke(cairo_t* context, const StrokeStyle& stroke) {
    cairo_set_line_width(context, stroke.width);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_MITER);
    std::vector<double> dashes;
    // Dashes are multiples of the line width, while Cairo wants lengths: {3, 1} at width 2 becomes
    // 6 on, 2 off. With no dashes the line stays solid.
    for (const double dash : stroke.dashes) dashes.push_back(dash * stroke.width);
    if (!dashes.empty()) cairo_set_dash(context, dashes.data(), static_cast<int>(dashes.size()), 0);
}

}  // namespace

Coverage FillRectangle(double x, double y, double width, double height, const ShapeRaster& raster) {
    if (!(IsUsable(x) && IsUsable(y) && IsUsable(width) && IsUsable(height))) return {};
    cairo::Canvas canvas = CanvasFor(raster, x, y, x + width, y + height, 0);
    if (!canvas.IsReady()) return {};
    cairo_rectangle(canvas.Get(), x, y, width, height);
    cairo_fill(canvas.Get());
    return canvas.Take();
}

Coverage StrokeLine(double x0, double y0, double x1, double y1, const StrokeStyle& stroke,
                    const ShapeRaster& raster) {
    if (!(IsUsable(x0) && IsUsable(y0) && IsUsable(x1) && IsUsable(y1) && IsUsable(stroke.width))) return {};
    // Half the stroke lies on each side of the line, so a reach of the full width leaves room to
    // spare: width 4 needs 2 and gets 4.
    cairo::Canvas canvas = CanvasFor(raster, x0, y0, x1, y1, stroke.width);
    if (!canvas.IsReady()) return {};
    ApplyStroke(canvas.Get(), stroke);
    cairo_move_to(canvas.Get(), x0, y0);
    cairo_line_to(canvas.Get(), x1, y1);
    cairo_stroke(canvas.Get());
    return canvas.Take();
}

Coverage StrokeRectangle(double x, double y, double width, double height, const StrokeStyle& stroke,
                         const ShapeRaster& raster) {
    if (!(IsUsable(x) && IsUsable(y) && IsUsable(width) && IsUsable(height) && IsUsable(stroke.width)))
        return {};
    cairo::Canvas canvas = CanvasFor(raster, x, y, x + width, y + height, stroke.width);
    if (!canvas.IsReady()) return {};
    ApplyStroke(canvas.Get(), stroke);
    cairo_rectangle(canvas.Get(), x, y, width, height);
    cairo_stroke(canvas.Get());
    return canvas.Take();
}

}  // namespace platform
