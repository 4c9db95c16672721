#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/util/geometry.h"
#include "pixmap/pixel_color.h"
#include "render/items/primitives.h"

class Graphics;

namespace platform {
struct Coverage;
}

namespace DidedCompositor {

/// Paint for the pixels that a shape covers: one colour, an 8 x 8 hatch of two from the top left of the
/// pixmap, or a gradient between two along an axis of its rectangle, repeated beyond it.
class GdiBrush {
public:
    static GdiBrush Solid(std::uint32_t argb);
    static GdiBrush Hatch(DidedSurface::HatchStyle style, std::uint32_t foreground, std::uint32_t background);
    static GdiBrush Gradient(const PiFRect& rect, std::uint32_t from, std::uint32_t to,
                             DidedSurface::LinearGradientMode mode);

    bool IsSolid() const { return kind_ == DidedSurface::kSolidBrush; }
    /// The colour of a solid brush, or the first of the others.
    std::uint32_t GetColor() const { return colors_[0]; }

    /// The colours of the pixels from `x` on along line `y`, at world scale `scale`.
    void Paint(std::int32_t x, std::int32_t y, std::array<float, 2> scale, std::span<PixelColor> run) const;

private:
    PixelColor At(double x, double y) const;

    std::int32_t kind_ = DidedSurface::kSolidBrush;
    std::array<std::uint32_t, 2> colors_{};
    std::array<std::uint8_t, 8> hatch_{};
    PiFRect rect_;
    DidedSurface::LinearGradientMode mode_ = DidedSurface::LinearGradientMode::Horizontal;
};

/// A line of a width in world units, painted by a brush.
struct GdiPen {
    GdiBrush brush;
    float width = 1;
    std::vector<double> dashes;  ///< In widths; none for a solid line.
};

/// Lays the brush over the graphics' pixmap through the coverage.
void PaintCoverage(Graphics& graphics, const platform::Coverage& coverage, const GdiBrush& brush);

}  // namespace DidedCompositor
