#pragma once

#include <cstdint>
#include <vector>

#include "core/util/geometry.h"

class PIPixmap;
class rt_stream;

/// Reads the data of one channel of a layer into `plane`, `rows` rows of `width` bytes, of samples of
/// `sample_bytes` (1, or 2 taken down to an 8-bit value): a compression code, then the rows raw (0), in
/// PackBits runs after a table of their byte counts (1), or as one zlib stream (2), whose rows hold
/// differences between neighbouring samples (3). False for data shorter than it must be or longer than
/// `length`, for any other coding, and for rows that do not come to exactly `width` samples.
bool ReadChannelData(rt_stream& file, std::uint32_t length, std::int32_t width, std::int32_t rows,
                     std::uint32_t sample_bytes, std::vector<std::uint8_t>& plane);

/// Whether `ReadChannelData` reads a channel of this compression code.
bool IsReadableCompression(std::uint16_t code);

/// The smallest area of a 32-bit picture that holds every pixel whose alpha is not 0; all of it when
/// none is.
PiRect ComputeOpaqueBounds(const PIPixmap& picture);
