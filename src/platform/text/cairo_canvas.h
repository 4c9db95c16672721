#pragma once

// Within the platform layer only: the 8-bit masks that shapes and text are drawn into.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/text/shape_coverage.h"

namespace platform::cairo {

template <auto Release>
struct Releaser {
    template <class T>
    void operator()(T* object) const {
        Release(object);
    }
};

template <class T, auto Release>
using Owned = std::unique_ptr<T, Releaser<Release>>;

using Surface = Owned<cairo_surface_t, cairo_surface_destroy>;
using Context = Owned<cairo_t, cairo_destroy>;

// Cairo's pixel centres lie half a pixel from whole coordinates, those of shapes on them. Text is placed
// by the edges of its box, as Cairo places it.
inline constexpr double kShapeShift = 0.5;
inline constexpr double kTextShift = 0.0;

// Beyond any picture; keeps Cairo's fixed-point coordinates in range.
inline constexpr double kFarthest = 1 << 22;

/// The part of `clip` that pixels `left` to `right` and `top` to `bottom` (device units) may touch.
inline PixelArea Within(const PixelArea& clip, double left, double top, double right, double bottom) {
    constexpr double kMargin = 2;
    const double x0 = std::max<double>(clip.x, std::floor(left - kMargin));
    const double y0 = std::max<double>(clip.y, std::floor(top - kMargin));
    const double x1 = std::min<double>(double(clip.x) + clip.width, std::ceil(right + kMargin));
    const double y1 = std::min<double>(double(clip.y) + clip.height, std::ceil(bottom + kMargin));
    if (!(x1 > x0 && y1 > y0)) return {};
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
            static_cast<std::int32_t>(y1 - y0)};
}

/// A mask over an area, and a context whose coordinates are the caller's, scaled.
class Canvas {
public:
    Canvas(const PixelArea& area, const ShapeRaster& raster, double shift) : area_(area) {
        if (area_.IsEmpty()) return;
        surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, area_.width, area_.height));
        context_.reset(cairo_create(surface_.get()));
        cairo_set_antialias(context_.get(), raster.smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_translate(context_.get(), shift - area_.x, shift - area_.y);
        cairo_scale(context_.get(), raster.scale_x, raster.scale_y);
    }

    cairo_t* Get() const { return context_.get(); }
    bool IsReady() const { return context_ && cairo_status(context_.get()) == CAIRO_STATUS_SUCCESS; }

    Coverage Take() {
        Coverage coverage;
        if (!IsReady()) return coverage;
        cairo_surface_flush(surface_.get());
        coverage.area = area_;
        coverage.levels.resize(std::size_t(area_.width) * area_.height);
        const unsigned char* data = cairo_image_surface_get_data(surface_.get());
        const int stride = cairo_image_surface_get_stride(surface_.get());
        for (std::int32_t y = 0; y < area_.height; ++y)
            std::copy_n(data + std::ptrdiff_t(y) * stride, area_.width,
                        coverage.levels.data() + std::size_t(y) * area_.width);
        return coverage;
    }

private:
    PixelArea area_;
    Surface surface_;
    Context context_;
};

}  // namespace platform::cairo
