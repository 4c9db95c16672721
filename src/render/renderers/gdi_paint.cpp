/*
 * Colours the pixels that a shape covers. PaintCoverage walks the coverage row by row, has the
 * brush fill a run of colours for the row, and then either writes them straight over the pixmap or
 * blends them by the coverage levels. A brush is made by one of its three factories, which set its
 * kind and two colours, and Paint turns these into pixels, through At for hatches and gradients.
 * Hatch patterns are tables of eight bytes, one for each row, worked out at compile time.
 */
#include "render/renderers/gdi_paint.h"

#include <algorithm>
#include <cmath>

#include "pixmap/graphics.h"
#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"
#include "platform/text/shape_coverage.h"

namespace DidedCompositor {
namespace {

using DidedSurface::HatchStyle;
using DidedSurface::LinearGradientMode;
using Pattern = std::array<std::uint8_t, 8>;

// Bits pushed out on the right come back on the left: 0x01 turned by 1 gives 0x80. A turn by 0
// also works, because the left shift by 8 then falls outside the byte that the cast keeps.
constexpr std::uint8_t RotateRight(std::uint8_t bits, int by) {
    by &= 7;
    return static_cast<std::uint8_t>((bits >> by) | (bits << (8 - by)));
}

// Turning left by n is turning right by 8 - n: 0x01 by 3 becomes a right turn by 5 and gives 0x08.
// For 0 the count is 8, which RotateRight masks back to 0.
constexpr std::uint8_t RotateLeft(std::uint8_t bits, int by) { return RotateRight(bits, 8 - (by & 7)); }

/// Rows of `bits` turned by one more step each.
constexpr Pattern Diagonal(std::uint8_t bits, bool downward) {
    Pattern rows{};
    // Eight steps make a full turn, so row 7 joins row 0 of the next tile without a break.
    // Diagonal(0x88, true) gives 0x88, 0x44, 0x22, 0x11 and then the same four again.
    for (int row = 0; row < 8; ++row) rows[row] = downward ? RotateRight(bits, row) : RotateLeft(bits, row);
    return rows;
}

constexpr Pattern Repeated(std::uint8_t bits) { return {bits, bits, bits, bits, bits, bits, bits, bits}; }

/// An even spread of `percent` of the pixels, by the ordered dither of an 8 x 8 Bayer matrix.
constexpr Pattern Percent(int percent) {
    // The matrix ranks the 64 pixels from 0 to 63 in the order in which they are switched on, so a
    // denser pattern contains every pixel of a sparser one.
    constexpr std::array<std::array<int, 8>, 8> kBayer{{{0, 32, 8, 40, 2, 34, 10, 42},
                                                        {48, 16, 56, 24, 50, 18, 58, 26},
                                                        {12, 44, 4, 36, 14, 46, 6, 38},
                                                        {60, 28, 52, 20, 62, 30, 54, 22},
                                                        {3, 35, 11, 43, 1, 33, 9, 41},
                                                        {51, 19, 59, 27, 49, 17, 57, 25},
                                                        {15, 47, 7, 39, 13, 45, 5, 37},
                                                        {63, 31, 55, 23, 61, 29, 53, 21}}};
    Pattern rows{};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Compares rank / 64 with percent / 100 in whole numbers. For 50 the ranks below 32
            // pass, which is 32 pixels; for 5 the limit is 320, so ranks 0 to 3 pass and 4 pixels
            // of 64 are set.
            if (kBayer[row][column] * 100 < percent * 64)
                rows[row] |= static_cast<std::uint8_t>(0x80 >> column);
        }
    }
    return rows;
}

/// One pattern for each hatch style, in the order of the styles; bit 7 is the left pixel of a row.
constexpr std::array<Pattern, 53> kHatches{{
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                       // Horizontal
    Repeated(0x80),                                    // Vertical
    Diagonal(0x80, true),                              // ForwardDiagonal
    Diagonal(0x01, false),                             // BackwardDiagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // Cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // DiagonalCross
    Percent(5),
    Percent(10),
    Percent(20),
    Percent(25),
    Percent(30),
    Percent(40),
    Percent(50),
    Percent(60),
    Percent(70),
    Percent(75),
    Percent(80),
    Percent(90),
    Diagonal(0x88, true),                              // LightDownwardDiagonal
    Diagonal(0x11, false),                             // LightUpwardDiagonal
    Diagonal(0xCC, true),                              // DarkDownwardDiagonal
    Diagonal(0x33, false),                             // DarkUpwardDiagonal
    Diagonal(0xC1, true),                              // WideDownwardDiagonal
    Diagonal(0x83, false),                             // WideUpwardDiagonal
    Repeated(0x88),                                    // LightVertical
    {0xFF, 0, 0, 0, 0xFF, 0, 0, 0},                    // LightHorizontal
    Repeated(0xAA),                                    // NarrowVertical
    {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0},              // NarrowHorizontal
    Repeated(0xCC),                                    // DarkVertical
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},              // DarkHorizontal
    {0x88, 0x44, 0x22, 0x11, 0, 0, 0, 0},              // DashedDownwardDiagonal
    {0x11, 0x22, 0x44, 0x88, 0, 0, 0, 0},              // DashedUpwardDiagonal
    {0xF0, 0, 0, 0, 0x0F, 0, 0, 0},                    // DashedHorizontal
    {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08},  // DashedVertical
    {0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04},  // SmallConfetti
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},  // LargeConfetti
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},  // ZigZag
    {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03},  // Wave
    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81},  // DiagonalBrick
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // HorizontalBrick
    {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51},  // Weave
    {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0},  // Plaid
    {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01},  // Divot
    {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},  // DottedGrid
    {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00},  // DottedDiamond
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},  // Shingle
    {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99},  // Trellis
    {0x77, 0x98, 0xF8, 0xF8, 0x77, 0x89, 0x8F, 0x8F},  // Sphere
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // SmallGrid
    {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99},  // SmallCheckerBoard
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},  // LargeCheckerBoard
    {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80},  // OutlinedDiamond
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},  // SolidDiamond
}};

// Needs t from 0 to 1, or the result could leave the range of a byte. The subtraction is done in
// int, so falling values work too: from 200 to 100 at 0.25 gives 175.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double t) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

}  // namespace

GdiBrush GdiBrush::Solid(std::uint32_t argb) {
    GdiBrush brush;
    brush.colors_ = {argb, argb};
    return brush;
}

// The foreground is stored first because At takes the first colour for set bits. A style outside
// the table gets the first pattern instead of reading past the end.
GdiBrush GdiBrush::Hatch(HatchStyle style, std::uint32_t foreground, std::uint32_t background) {
    GdiBrush brush;
    brush.kind_ = DidedSurface::kHatchBrush;
    brush.colors_ = {foreground, background};
    const auto index = static_cast<std::size_t>(style);
    brush.hatch_ = index < kHatches.size() ? kHatches[index] : kHatches[0];
    return brush;
}

GdiBrush GdiBrush::Gradient(const PiFRect& rect, std::uint32_t from, std::uint32_t to,
                            LinearGradientMode mode) {
    GdiBrush brush;
    brush.kind_ = DidedSurface::kLinearGradientBrush;
    brush.colors_ = {from, to};
    brush.rect_ = rect;
    brush.mode_ = mode;
    return brush;
}

// Takes pixel coordinates for a hatch and world coordinates for a gradient; Paint converts them
// accordingly.
PixelColor GdiBrush::At(double x, double y) const {
    const PixelColor from = UnpackArgb(colors_[0]), to = UnpackArgb(colors_[1]);
    if (kind_ == DidedSurface::kHatchBrush) {
        const auto column = static_cast<std::uint32_t>(std::floor(x)) & 7;
        const auto row = static_cast<std::uint32_t>(std::floor(y)) & 7;
        return (hatch_[row] & (0x80 >> column)) != 0 ? from : to;
    }
    // A rectangle without width or height gives 0 along that axis rather than a division by zero.
    const double across = rect_.width > 0 ? (x - rect_.x) / rect_.width : 0;
    const double down = rect_.height > 0 ? (y - rect_.y) / rect_.height : 0;
    double t = 0;
    switch (mode_) {
        case LinearGradientMode::Horizontal: t = across; break;
        case LinearGradientMode::Vertical: t = down; break;
        case LinearGradientMode::ForwardDiagonal: t = (across + down) / 2; break;
        // Runs from the top right corner, where across is 1 and down is 0, towards the bottom
        // left.
        case LinearGradientMode::BackwardDiagonal: t = (1 - across + down) / 2; break;
    }
    // Must come before the wrap: infinity less its own floor is not a number, and Mix could not
    // round that.
    if (!std::isfinite(t)) t = 0;
    // For example, 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 becomes 0, so the far edge
    // already shows the first colour of the next repeat.
    t -= std::floor(t);  // The gradient repeats beyond its rectangle.
    return {Mix(from.red, to.red, t), Mix(from.green, to.green, t), Mix(from.blue, to.blue, t),
            Mix(from.alpha, to.alpha, t)};
}

void GdiBrush::Paint(std::int32_t x, std::int32_t y, std::array<float, 2> scale,
                     std::span<PixelColor> run) const {
    if (IsSolid()) {
        std::fill(run.begin(), run.end(), UnpackArgb(colors_[0]));
        return;
    }
    // Patterns lie on the pixels; gradients on world coordinates.
    const bool on_pixels = kind_ == DidedSurface::kHatchBrush;
    // Dividing a pixel position by the scale gives the world position: at scale 2, pixel 300 lies
    // at 150. A scale of 0 counts as 1 to avoid dividing by it.
    const double sx = on_pixels || scale[0] == 0 ? 1 : scale[0];
    const double sy = on_pixels || scale[1] == 0 ? 1 : scale[1];
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = At((x + double(i)) / sx, y / sy);
}

namespace {

/// Writes `colors` over the target's line `y` from column `x` on, within the clip.
void ReplaceRun(Graphics& graphics, std::int32_t x, std::int32_t y, std::span<const PixelColor> colors) {
    const PiRect clip = graphics.GetClipBounds();
    if (y < clip.Top() || y >= clip.Bottom()) return;
    // The sums are made in 64 bits so that a run near the end of the 32-bit range cannot overflow.
    // With x at -5, 20 colours and a clip from 0 to 10, columns 0 to 9 are written from colours 5
    // to 14.
    const std::int64_t first = std::max<std::int64_t>(x, clip.Left());
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{x} + std::ssize(colors), clip.Right());
    // Also keeps the unsigned length below from wrapping when the run lies wholly outside the
    // clip.
    if (first >= end) return;
    PIPixmap& target = graphics.GetTarget();
    const PixLock lock(target);
    WritePixelRow(target, target.RowOfLine(y), static_cast<std::int32_t>(first),
                  colors.subspan(static_cast<std::size_t>(first - x), static_cast<std::size_t>(end - first)));
}

}  // namespace

void PaintCoverage(Graphics& graphics, const platform::Coverage& coverage, const GdiBrush& brush) {
    const platform::PixelArea& area = coverage.area;
    if (area.IsEmpty()) return;
    std::vector<PixelColor> colors(area.width);
    // A solid colour does not depend on the line, so one run serves all rows; other brushes are
    // painted anew for each row in the loop.
    if (brush.IsSolid()) brush.Paint(area.x, area.y, graphics.GetWorldScale(), colors);
    // An opaque colour over full coverage replaces what lies below, as blending it would.
    const bool opaque = brush.IsSolid() && std::all_of(colors.begin(), colors.end(), [](PixelColor color) {
                            return color.alpha == PixelColor::kOpaque;
                        });
    for (std::int32_t row = 0; row < area.height; ++row) {
        const std::span<const std::uint8_t> levels(coverage.Row(row), area.width);
        // Rows that the shape does not touch are skipped before any colours are worked out for
        // them.
        if (std::all_of(levels.begin(), levels.end(), [](std::uint8_t level) { return level == 0; }))
            continue;
        if (!brush.IsSolid()) brush.Paint(area.x, area.y + row, graphics.GetWorldScale(), colors);
        // One level below 255 sends the whole row to blending, since overwriting would lose what
        // shows through at a soft edge.
        if (opaque &&
            std::all_of(levels.begin(), levels.end(), [](std::uint8_t level) { return level == 255; })) {
            ReplaceRun(graphics, area.x, area.y + row, colors);
        } else {
            ThrowIfFailed(graphics.BlendRun(area.x, area.y + row, colors, levels));
        }
    }
}

}  // namespace DidedCompositor
