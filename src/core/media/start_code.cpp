#include "core/media/start_code.h"

#include <cstring>

std::size_t start_code::Find(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kZeros = kPrefix.size() - 1;
    const std::uint8_t* const data = bytes.data();
    const std::size_t size = bytes.size();

    // Every imported byte passes here. Searching for the 01 rather than a 00 keeps zero stuffing fast too.
    for (std::size_t at = kZeros; at < size; at += kPrefix.size()) {
        const auto* one = static_cast<const std::uint8_t*>(std::memchr(data + at, kPrefix.back(), size - at));
        if (!one) break;
        at = one - data;
        if ((one[-1] | one[-2]) == 0) return at - kZeros;
    }

    std::size_t tail = size;
    while (tail > 0 && size - tail < kZeros && data[tail - 1] == 0) --tail;
    return tail;
}
