#pragma once

#include <cstdint>

#include "core/errors/transport_status.h"

// The status word of a drive command: 0 success, the sense triple of a CHECK CONDITION
// (key × 65,536 + ASC × 256 + ASCQ), the target's status byte, or one of the transport's codes.
namespace block_device {

/// A status word taken apart.
struct sense_triple {
    std::uint8_t key = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;

    static constexpr sense_triple of(std::int32_t word) {
        const auto bits = static_cast<std::uint32_t>(word);
        return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                static_cast<std::uint8_t>(bits)};
    }
    constexpr std::int32_t word() const { return key * 65536 + asc * 256 + ascq; }
    /// Whether `word` holds a sense triple with a key other than "No sense".
    static constexpr bool held_by(std::int32_t word) { return word >= 0x10000 && word <= 0xFFFFFF; }
    bool operator==(const sense_triple&) const = default;
};

/// Directions of a command's data. `kWithResidual` added asks for the count of bytes that did not move.
enum : std::uint32_t {
    kDataIn = 1,
    kDataOut = 2,
    kNoData = 3,
    kWithResidual = 16,
};

/// A time-out that never runs out.
inline constexpr std::uint32_t kNoTimeLimit = 0x7FFFFFFF;

}  // namespace block_device
