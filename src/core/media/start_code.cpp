#include "core/media/start_code.h"

#include <bit>
#include <cstring>

namespace start_code {
namespace {

constexpr std::size_t kZeros = kPrefix.size() - 1;

// Every imported byte is searched, so the search takes as many at once as any processor's vectors hold.
using Block = std::uint8_t __attribute__((vector_size(16)));

Block LoadBlock(const std::uint8_t* bytes) {
    Block block;
    std::memcpy(&block, bytes, sizeof(block));
    return block;
}

/// Reads `kZeros` bytes past the block.
bool PrefixBeginsInBlock(const std::uint8_t* bytes) {
    const auto matches = (LoadBlock(bytes) | LoadBlock(bytes + 1) | (LoadBlock(bytes + 2) ^ 1)) == 0;
    const auto [low, high] = std::bit_cast<std::array<std::uint64_t, 2>>(matches);
    return (low | high) != 0;
}

}  // namespace

std::size_t Find(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* const data = bytes.data();
    const std::size_t size = bytes.size();

    std::size_t at = 0;
    while (at + sizeof(Block) + kZeros <= size && !PrefixBeginsInBlock(data + at)) at += sizeof(Block);
    for (; at + kZeros < size; ++at) {
        if ((data[at] | data[at + 1] | (data[at + 2] ^ 1)) == 0) return at;
    }

    std::size_t tail = size;
    while (tail > 0 && size - tail < kZeros && data[tail - 1] == 0) --tail;
    return tail;
}

}  // namespace start_code
