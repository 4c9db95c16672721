#pragma once

#include <cstdint>
#include <span>

#include "platform/media/status.h"
#include "platform/media/still_picture.h"

// A reader of QuickDraw pictures (PICT files, versions 1 and 2). It draws the raster operations, BitsRect,
// PackBitsRect and DirectBitsRect and their masked forms, and JPEG pictures that QuickTime compressed, onto
// a white canvas of the picture's frame; the other drawing operations are read past. A picture that holds
// nothing but drawing operations has no pixels to give.

namespace pict {

struct PictFacts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// The deepest of the picture's rasters: 1, 2, 4 or 8 for a palette, 16, or 24 or 32 for direct colour.
    std::int32_t depth = 0;
    /// False for a picture of drawing operations only.
    bool has_raster = false;
};

/// Whether the file starts as a picture of the format does, with the operation that gives its version.
bool BeginsAsPict(std::span<const std::uint8_t> file);

/// The frame and depth, from reading the operations without drawing them. `InvalidData` for a file that
/// breaks the format, `NoDecoder` for a picture compressed other than as JPEG.
platform::media::MediaStatus ReadPictFacts(std::span<const std::uint8_t> file, PictFacts& facts);

/// Draws the picture. `Unsupported` for a picture with no raster.
platform::media::MediaStatus DecodePict(std::span<const std::uint8_t> file,
                                        platform::media::StillPixels& pixels);

}  // namespace pict
