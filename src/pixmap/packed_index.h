#pragma once

#include <cstdint>

// The colour-table index of a pixel in a row of 1, 2, 4 or 8 bits a pixel, as device-independent bitmaps keep
// it: `column`'s bits lie in byte `column * depth / 8`, the leftmost pixel in the byte's high bits.

constexpr int PackedIndexShift(std::int32_t column, int depth) { return 8 - depth - column * depth % 8; }

constexpr int PackedIndexMask(int depth) { return (1 << depth) - 1; }

/// The index that `byte`, the byte that holds `column`, gives that column.
constexpr std::uint8_t PackedIndexOf(std::uint8_t byte, std::int32_t column, int depth) {
    return static_cast<std::uint8_t>(byte >> PackedIndexShift(column, depth) & PackedIndexMask(depth));
}

/// `byte` with `column`'s bits set to `index`, and the bits of the other pixels as they were.
constexpr std::uint8_t WithPackedIndex(std::uint8_t byte, std::int32_t column, int depth,
                                       std::uint8_t index) {
    const int shift = PackedIndexShift(column, depth);
    const int mask = PackedIndexMask(depth);
    return static_cast<std::uint8_t>((byte & ~(mask << shift)) | (index & mask) << shift);
}
