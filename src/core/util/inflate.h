#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// Unpacks a zlib stream: a two-byte header, deflate blocks and an Adler-32 check. Answers nothing when the
/// data is not such a stream, is cut short, fails its check or would unpack to more than `most` bytes.
std::optional<std::vector<std::uint8_t>> InflateZlib(std::span<const std::uint8_t> packed, std::size_t most);
