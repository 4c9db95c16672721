#pragma once

#include <cstdint>

// The codes of the transport to a drive, which a command's status word carries instead of the drive's answer.
namespace block_device {

namespace status {
inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kNoAnswer =
    -1;  ///< Nothing came within the time-out; the command was withdrawn.
/// The feature list of a drive has no descriptor of the feature asked for.
inline constexpr std::int32_t kNoDescriptor = -9979;
inline constexpr std::int32_t kTransferTooLarge = -9980;
inline constexpr std::int32_t kNotExecuted = -9983;  ///< The back end sends no command to a drive.
/// A tape transfer of no block.
inline constexpr std::int32_t kZeroTransfer = -9990;
/// A block of another length than asked for.
inline constexpr std::int32_t kIncorrectLength = -9991;
inline constexpr std::int32_t kSenseFetchFailed = -9992;
inline constexpr std::int32_t kHostTimeOut = -9994;
inline constexpr std::int32_t kSelectionTimeOut = -9995;
inline constexpr std::int32_t kRequestError = -9996;
inline constexpr std::int32_t kDataOverrun = -9997;
inline constexpr std::int32_t kInvalidHostAdapter = -9998;
inline constexpr std::int32_t kNoDevice = -9999;
}  // namespace status

}  // namespace block_device
