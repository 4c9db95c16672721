#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/util/geometry.h"

class WinPIPixmap;

// The pictures that the still decoder reads by name, TGA files, QuickDraw pictures (PICT) and the merged
// picture of PSD files, which it once took from QuickTime's importers. Each answers 0, or a non-zero status
// of the media layer when no decoder reads the file. A PICT of drawing operations alone, with no pixels, is
// refused with -47016.

/// The picture's size and the bits a pixel of its file, from the header alone.
int GetQuickTimeImageInfo(const std::string& path, std::int32_t& width, std::int32_t& height,
                          std::int16_t& depth);

/// The picture scaled into `area` of a new pixmap of `width` by `height` at `depth`, 24 or 32. Throws the
/// system's error when there is no memory for it.
int DecodeWithQuickTime(const std::string& path, std::unique_ptr<WinPIPixmap>& picture, std::int32_t width,
                        std::int32_t height, std::int16_t depth, const PiRect& area);
