#pragma once

#include <cstdint>
#include <vector>

#include "core/util/geometry.h"

class PIPixmap;
class rt_stream;

/// Reads the data of one channel of a layer into `plane`, `rows` rows of `width` bytes: a compression
/// code, then the rows raw (0) or in PackBits runs (1), each of these after a table of their byte counts.
/// False for data shorter than it must be or longer than `length`, for the ZIP codings and any other, and
/// for a PackBits row that does not come to exactly `width` bytes.
bool ReadChannelData(rt_stream& file, std::uint32_t length, std::int32_t width, std::int32_t rows,
                     std::vector<std::uint8_t>& plane);

/// The smallest area of a 32-bit picture that holds every pixel whose alpha is not 0; all of it when
/// none is.
PiRect ComputeOpaqueBounds(const PIPixmap& picture);
