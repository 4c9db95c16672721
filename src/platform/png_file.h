#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.h"

namespace platform {

/// Writes 32-bit pixels (blue, green, red and a fourth byte that is dropped, `stride` bytes a row) as a PNG
/// file: beside `path` first, then renamed over it, so that no half-written file ever has its name. Answers
/// 0, or the `errno` of the failure (EINVAL for pixels that do not fill the picture).
Errno WritePNGFile(const std::string& path, std::int32_t width, std::int32_t height, std::int32_t stride,
                   std::span<const std::uint8_t> pixels);

}  // namespace platform
