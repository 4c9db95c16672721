#pragma once

#include <cstdint>
#include <span>

#include "pixmap/pixel_color.h"

class PIPixmap;

// Runs of pixels as colours, whatever the depth. The run lies within the pixmap, which the caller has locked.

/// A pixmap without alpha reads as opaque.
void ReadPixelRow(const PIPixmap& pixmap, std::int32_t row, std::int32_t first_column,
                  std::span<PixelColor> colors);

void WritePixelRow(PIPixmap& pixmap, std::int32_t row, std::int32_t first_column,
                   std::span<const PixelColor> colors);
