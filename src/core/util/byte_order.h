#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

// Unsigned integers in a stated byte order, at any alignment. `Size` is the number of bytes stored, for the
// odd widths of the disc formats: `LoadBigEndian<std::uint32_t, 3>(p)`. The caller checks the bounds.

template <std::unsigned_integral T, std::size_t Size = sizeof(T)>
constexpr T LoadBigEndian(const std::uint8_t* bytes) {
    T value = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < Size; ++i) value |= static_cast<T>(T{bytes[i]} << 8 * (Size - 1 - i));
    return value;
}

template <std::unsigned_integral T, std::size_t Size = sizeof(T)>
constexpr T LoadLittleEndian(const std::uint8_t* bytes) {
    T value = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < Size; ++i) value |= static_cast<T>(T{bytes[i]} << 8 * i);
    return value;
}

template <std::unsigned_integral T, std::size_t Size = sizeof(T)>
constexpr void StoreBigEndian(std::uint8_t* bytes, T value) {
#pragma GCC unroll 8
    for (std::size_t i = 0; i < Size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> 8 * (Size - 1 - i));
}

template <std::unsigned_integral T, std::size_t Size = sizeof(T)>
constexpr void StoreLittleEndian(std::uint8_t* bytes, T value) {
#pragma GCC unroll 8
    for (std::size_t i = 0; i < Size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> 8 * i);
}
