#pragma once

#include <cstdint>

// The status word of a drive command: 0 success, the sense triple of a CHECK CONDITION
// (key × 65,536 + ASC × 256 + ASCQ), the target's status byte, or one of the transport's codes below.
namespace block_device {

namespace status {
inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kNoAnswer =
    -1;  ///< Nothing came within the time-out; the command was withdrawn.
inline constexpr std::int32_t kTransferTooLarge = -9980;
inline constexpr std::int32_t kNotExecuted = -9983;  ///< The back end sends no command to a drive.
inline constexpr std::int32_t kIncorrectLength = -9991;
inline constexpr std::int32_t kSenseFetchFailed = -9992;
inline constexpr std::int32_t kHostTimeOut = -9994;
inline constexpr std::int32_t kSelectionTimeOut = -9995;
inline constexpr std::int32_t kRequestError = -9996;
inline constexpr std::int32_t kDataOverrun = -9997;
inline constexpr std::int32_t kInvalidHostAdapter = -9998;
inline constexpr std::int32_t kNoDevice = -9999;
}  // namespace status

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
