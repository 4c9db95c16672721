#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class rt_stream;

/// Reads a fixed record of big-endian numbers, laid out by a text such as "4,2,1[6],2": each item is a
/// size of 1, 2 or 4 bytes, with a count in brackets when it repeats (empty brackets mean none), and items
/// are parted by "," or " ". The answer holds one value for every number, in order; none when `size`
/// bytes cannot be read, or the layout is not well formed or does not cover exactly `size` bytes.
std::optional<std::vector<std::uint32_t>> ReadBigEndianRecord(rt_stream& file, std::size_t size,
                                                              std::string_view layout);
