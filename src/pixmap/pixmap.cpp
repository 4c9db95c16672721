/*
 * Gives a pixmap's bounds and padded row size, and swaps its rows end for end.
 */
#include "pixmap/pixmap.h"

#include <algorithm>

#include "pixmap/packed_dib.h"

PiRect PIPixmap::GetBounds() const { return {0, 0, GetWidth(), GetHeight()}; }

std::int32_t PIPixmap::GetRowBytes() const {
    return static_cast<std::int32_t>(PackedDibUtils::GetRowBytes(GetWidth(), GetDepth()));
}

void PIPixmap::VFlipSurface() {
    const PixLock lock(*this);
    // An odd middle row stays put: of 5 rows, 0 swaps with 4 and 1 with 3.
    for (std::int32_t low = 0, high = GetHeight() - 1; low < high; ++low, --high)
        std::swap_ranges(GetScanLine(low), GetScanLine(low) + GetRowBytes(), GetScanLine(high));
}
