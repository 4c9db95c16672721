#pragma once

#include <array>
#include <cstdint>

namespace block_device {

/// The fixed-format sense bytes that a command brought back.
struct sense_data {
    static constexpr std::size_t kSize = 32;

    std::array<std::uint8_t, kSize> bytes{};
    bool valid = false;

    std::uint8_t key() const { return bytes[2] & 0x0F; }
    std::uint8_t asc() const { return bytes[12]; }
    std::uint8_t ascq() const { return bytes[13]; }
};

}  // namespace block_device
