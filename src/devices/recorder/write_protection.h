#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace block_device {

/// The first protection bit of READ DVD STRUCTURE C0h byte 4, in the order the drive panel tells them.
template <typename T>
const T* protection_of(std::uint8_t byte, const std::array<T, 4>& by_bit) {
    static constexpr std::array<int, 4> kOrder{2, 1, 0, 3};
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (byte & (1u << kOrder[i])) return &by_bit[i];
    return nullptr;
}

}  // namespace block_device
