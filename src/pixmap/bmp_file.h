#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A BMP file is a packed DIB behind a short header.

std::vector<std::uint8_t> BmpFileOf(std::span<const std::uint8_t> packed_dib);

/// Nothing when `file` lacks the signature or is shorter than it says.
std::optional<std::span<const std::uint8_t>> PackedDibIn(std::span<const std::uint8_t> file);
