#include "core/media/start_code.h"

#include <bit>
#include <cstring>

namespace start_code {
namespace {

constexpr std::size_t kZeros = kPrefix.size() - 1;

// Every imported byte is searched, so the search takes as many at once as any processor's vectors hold, two
// vectors a step, and finds the prefix within them from the lanes that match rather than byte by byte.
using Block = std::uint8_t __attribute__((vector_size(16)));
using Halves = std::uint64_t __attribute__((vector_size(16)));
constexpr std::size_t kBlock = sizeof(Block);

Block LoadBlock(const std::uint8_t* bytes) {
    Block block;
    std::memcpy(&block, bytes, sizeof(block));
    return block;
}

/// A lane of all ones where a prefix begins; reads `kZeros` bytes past the block.
Halves PrefixesInBlock(const std::uint8_t* bytes) {
    return reinterpret_cast<Halves>((LoadBlock(bytes) | LoadBlock(bytes + 1) | (LoadBlock(bytes + 2) ^ 1)) ==
                                    0);
}

/// The first lane of all ones in an eight-lane half, which holds one.
std::size_t FirstLane(std::uint64_t half) {
    const int bits =
        std::endian::native == std::endian::little ? std::countr_zero(half) : std::countl_zero(half);
    return static_cast<std::size_t>(bits) / 8;
}

/// The offset of the first prefix that begins in the block, or `kBlock`.
std::size_t FirstInBlock(Halves prefixes) {
    if (prefixes[0] != 0) return FirstLane(prefixes[0]);
    if (prefixes[1] != 0) return kBlock / 2 + FirstLane(prefixes[1]);
    return kBlock;
}

}  // namespace

std::size_t Find(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* const data = bytes.data();
    const std::size_t size = bytes.size();

    std::size_t at = 0;
    for (; at + 2 * kBlock + kZeros <= size; at += 2 * kBlock) {
        const Halves first = PrefixesInBlock(data + at);
        const Halves second = PrefixesInBlock(data + at + kBlock);
        const Halves either = first | second;
        if ((either[0] | either[1]) == 0) continue;
        if (const std::size_t found = FirstInBlock(first); found < kBlock) return at + found;
        return at + kBlock + FirstInBlock(second);
    }
    if (at + kBlock + kZeros <= size) {
        if (const std::size_t found = FirstInBlock(PrefixesInBlock(data + at)); found < kBlock)
            return at + found;
        at += kBlock;
    }
    for (; at + kZeros < size; ++at) {
        if ((data[at] | data[at + 1] | (data[at + 2] ^ 1)) == 0) return at;
    }

    std::size_t tail = size;
    while (tail > 0 && size - tail < kZeros && data[tail - 1] == 0) --tail;
    return tail;
}

}  // namespace start_code
