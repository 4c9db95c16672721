#pragma once

#include <cstddef>
#include <cstdint>

// Unsigned fields at any bit offset of a buffer, most significant bit first. Only the bytes that a field
// covers are touched, and the caller checks the bounds. A null buffer throws `std::range_error`.

std::uint32_t BitEngineGet32(const std::uint8_t* buffer, std::size_t bit_offset, unsigned width);
std::uint64_t BitEngineGet64(const std::uint8_t* buffer, std::size_t bit_offset, unsigned width);

// These store the low `width` bits of `value`.
void BitEngineSet32(std::uint8_t* buffer, std::size_t bit_offset, unsigned width, std::uint32_t value);
void BitEngineSet64(std::uint8_t* buffer, std::size_t bit_offset, unsigned width, std::uint64_t value);
