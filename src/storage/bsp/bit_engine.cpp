/*
 * Moves a field between a number and a buffer in slices that each lie within one byte, the most
 * significant slice first. Reading and writing cut their slices the same way, and the 32-bit
 * functions go through the 64-bit ones.
 */
#include "storage/bsp/bit_engine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr unsigned kBitsPerByte = 8;

void RequireBuffer(const std::uint8_t* buffer, const char* operation) {
    if (!buffer) throw std::range_error(std::string(operation) + ":  Buffer not set");
}

/// The share of one byte in a field.
struct Slice {
    std::size_t byte;
    unsigned width;
    unsigned shift;  ///< The bits of the byte that come after the slice.

    unsigned Mask() const { return ((1u << width) - 1) << shift; }
};

// A field of 7 bits at offset 13 has 3 bits left in byte 1, so its first slice is 3 wide with
// shift 0; the remaining 4 bits, at offset 16, become a slice of byte 2 with shift 4.
Slice FirstSlice(std::size_t bit_offset, unsigned width) {
    const unsigned left_in_byte = kBitsPerByte - bit_offset % kBitsPerByte;
    const unsigned taken = std::min(width, left_in_byte);
    return {bit_offset / kBitsPerByte, taken, left_in_byte - taken};
}

}  // namespace

std::uint32_t BitEngineGet32(const std::uint8_t* buffer, std::size_t bit_offset, unsigned width) {
    // Checked here as well as in the 64-bit call, so that the message names the function the
    // caller used.
    RequireBuffer(buffer, __func__);
    return static_cast<std::uint32_t>(BitEngineGet64(buffer, bit_offset, width));
}

std::uint64_t BitEngineGet64(const std::uint8_t* buffer, std::size_t bit_offset, unsigned width) {
    RequireBuffer(buffer, __func__);
    std::uint64_t value = 0;
    // A width of 0 touches no byte and gives 0.
    while (width > 0) {
        const Slice slice = FirstSlice(bit_offset, width);
        value = value << slice.width | (buffer[slice.byte] & slice.Mask()) >> slice.shift;
        bit_offset += slice.width;
        width -= slice.width;
    }
    return value;
}

void BitEngineSet32(std::uint8_t* buffer, std::size_t bit_offset, unsigned width, std::uint32_t value) {
    RequireBuffer(buffer, __func__);
    BitEngineSet64(buffer, bit_offset, width, value);
}

void BitEngineSet64(std::uint8_t* buffer, std::size_t bit_offset, unsigned width, std::uint64_t value) {
    RequireBuffer(buffer, __func__);
    while (width > 0) {
        const Slice slice = FirstSlice(bit_offset, width);
        bit_offset += slice.width;
        width -= slice.width;
        // The width has already been reduced, so this shift drops the bits meant for later slices
        // and stays below 64 even for a 64-bit field. Bits of earlier slices are still there, and
        // the mask below removes them while it keeps the byte's neighbouring bits.
        const auto bits = static_cast<unsigned>(value >> width) << slice.shift;
        buffer[slice.byte] =
            static_cast<std::uint8_t>((buffer[slice.byte] & ~slice.Mask()) | (bits & slice.Mask()));
    }
}
