#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>

#include "pixmap/pixel_color.h"
#include "pixmap/pixmap_utils.h"

class PIPixmap;
class PixmapGLContext;

/// One colour of a palette, and how many pixels use it. Entry k of a list is colour-table index k.
struct PaletteColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;  ///< Given to 32-bit pixels mapped to this colour when `use_alpha`.
    std::int32_t count = 1;
    bool use_alpha = false;

    static PaletteColor Of(PixelColor color) { return {color.red, color.green, color.blue}; }
    PixelColor AsPixel() const { return {red, green, blue}; }
};

using PaletteList = std::list<PaletteColor>;

/// Whether a palette entry is exactly a colour, in red, green and blue.
struct IsColorInUse {
    PixelColor color;
    bool operator()(const PaletteColor& entry) const {
        return entry.red == color.red && entry.green == color.green && entry.blue == color.blue;
    }
};

/// Palettes of pictures, depth conversion, and 32-bit copies. Nearest colours are by the sum of the
/// differences in red, green and blue, the first in the list on ties.
class WinPIPixmapUtils : public PIPixmapUtils {
public:
    /// Counts one more use of the colour, or appends it.
    virtual void AddColor(const PaletteColor& value, PaletteList& list) const;
    /// The end of an empty list. `position` receives the entry's index.
    virtual PaletteList::iterator FindClosestColor(PixelColor color, PaletteList& list,
                                                   std::uint8_t* position = nullptr) const;
    /// Sorts the list by ascending use, then merges the least used colour into its nearest survivor until
    /// at most `most_colors` remain. The survivors keep the order of that sort.
    virtual void ReduceColorList(PaletteList& list, std::uint32_t most_colors) const;
    /// The colours of the picture, reduced. Transparent pixels of 32-bit pictures are left out.
    virtual void BuildColorList(const PIPixmap& pixmap, PaletteList& list, std::uint32_t most_colors) const;
    /// Maps every pixel to the nearest colour of the palette, which must not be empty.
    virtual void SetPalette(PIPixmap& pixmap, const PaletteList& palette) const;

    /// Makes `destination` the picture of `source` at another depth: that of `color_count` colours when it
    /// is given, of a palette built from the picture, or of `palette` (reduced in place when longer).
    /// `destination` keeps its row order.
    virtual void ConvertPixmapColorFormat(const PIPixmap& source, PIPixmap& destination, int depth,
                                          std::uint32_t color_count, PaletteList* palette) const;

    /// Width x height 32-bit pixels, row 0 first. With an empty `destination` it answers true and sets
    /// `size` to the bytes it needs; with one too small, false and the same.
    virtual bool CopyPixelsAs32Bit(const PIPixmap& pixmap, std::span<std::uint8_t> destination,
                                   std::uint32_t& size) const;

    // OpenGL drawing into a pixmap, or into a window's client pixmap, which is its device. Each answers
    // whether the context is current, and hands out the device and the context, which the caller gives
    // back to the matching `Post...`. What fails is reported to the diagnostic output.

    virtual bool PreOpenGLDrawToPixmap(PIPixmap& pixmap, PIPixmap*& device,
                                       std::unique_ptr<PixmapGLContext>& context) const;
    /// Leaves no context current and puts the drawing into the pixmap.
    virtual bool PostOpenGLDrawToPixmap(PIPixmap& pixmap, PIPixmap* device,
                                        std::unique_ptr<PixmapGLContext> context) const;
    /// False when the window has no client pixmap.
    virtual bool PreOpenGLDrawToWindow(PIPixmap* window_device, PIPixmap*& device,
                                       std::unique_ptr<PixmapGLContext>& context) const;
    virtual bool PostOpenGLDrawToWindow(PIPixmap* window_device, PIPixmap* device,
                                        std::unique_ptr<PixmapGLContext> context) const;
};

/// The largest population standard deviation of red, green or blue over the picture, truncated: how much
/// more than a flat frame a thumbnail shows.
std::int32_t MeasureColorSpread(const PIPixmap& pixmap);

/// Makes the pixels of a 32-bit picture whose alpha is below `threshold` white, keeping their alpha.
void WhitenTransparentPixels(PIPixmap& pixmap, std::uint8_t threshold);

/// The index of the entry of four-byte `palette` with the least sum of squared differences from `color` in
/// the first three bytes, and in the fourth when `use_fourth`; the lowest index on ties.
std::uint16_t FindNearestColorIndex(std::span<const std::uint8_t, 4> color,
                                    std::span<const std::uint8_t> palette, std::uint16_t count,
                                    bool use_fourth);
