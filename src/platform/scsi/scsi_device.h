#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace platform {

/// The way a command's data travels.
enum class ScsiDirection : std::uint8_t { None = 0, FromDevice = 1, ToDevice = 2 };

/// A time-out that never runs out.
inline constexpr std::uint32_t kNoScsiTimeout = 0x7FFFFFFF;

/// What became of one command. When `error` is not 0 the command never reached the drive.
struct [[nodiscard]] ScsiOutcome {
    static constexpr std::size_t kSenseSize = 32;

    Errno error = 0;
    /// No answer came within the time-out.
    bool timed_out = false;
    /// The drive's status byte: 0 GOOD, 2 CHECK CONDITION, ...
    std::uint8_t status = 0;
    /// The host adapter's verdict: 0 none, else one of the `DID_` values of the SCSI generic driver.
    std::uint16_t host_status = 0;
    std::array<std::uint8_t, kSenseSize> sense{};
    std::uint8_t sense_length = 0;
    /// The bytes of the transfer that did not move.
    std::int32_t residual = 0;
};

// Host statuses that callers tell apart; the values are those of the SCSI generic driver.
inline constexpr std::uint16_t kHostNoConnect = 0x01;
inline constexpr std::uint16_t kHostBusBusy = 0x02;
inline constexpr std::uint16_t kHostTimeOut = 0x03;
inline constexpr std::uint16_t kHostBadTarget = 0x04;
inline constexpr std::uint16_t kHostError = 0x07;

/// A SCSI device node, or a Unix socket that serves a drive with the frames below.
///
/// Each command on a socket is one frame, little-endian: CDB length (1 byte), the CDB (16 bytes, zero
/// after its length), direction (1), transfer length (4), time-out in ms (4), then the data out. The answer:
/// status byte (1), host status (2), sense length (1), sense (32), residual (4, signed), data-in length (4),
/// then the data in. A connection opens with the word "DDSG" and a word of flags (1: exclusive), answered by
/// an `errno` value (4), such as EBUSY while another connection holds the drive exclusively, and, when that
/// is 0, the largest transfer of one command in bytes (4), as a node's queue gives it; 0 leaves the
/// transport's default.
class ScsiDevice {
public:
    /// Opens a node read-write and without waiting for a medium; `exclusive` keeps every other opener out
    /// for as long as this one stays open. A tape's /dev/st or /dev/nst node stands for its generic node.
    static Result<ScsiDevice> Open(const std::string& path, bool exclusive);

    ScsiDevice();
    ScsiDevice(ScsiDevice&&) noexcept;
    ScsiDevice& operator=(ScsiDevice&&) noexcept;
    ~ScsiDevice();

    bool IsOpen() const;

    /// Sends one command and waits for its end, at most `timeout_ms` (or without limit for
    /// `kNoScsiTimeout`). `data` is the buffer of the transfer; it is empty for `ScsiDirection::None`.
    /// Several threads may call it; their commands go one after the other.
    ScsiOutcome Execute(std::span<const std::uint8_t> cdb, ScsiDirection direction,
                        std::span<std::uint8_t> data, std::uint32_t timeout_ms) const;

    /// Resets the target: a device reset of the generic driver. A socket has nothing to reset.
    Errno Reset() const;

private:
    struct Channel;
    std::unique_ptr<Channel> channel_;
};

/// Where a node sits on the system's SCSI buses.
struct ScsiAddress {
    std::int32_t host = 0;
    std::int32_t channel = 0;
    std::int32_t target = 0;
    std::int32_t lun = 0;

    auto operator<=>(const ScsiAddress&) const = default;
};

/// One drive that can be opened.
struct ScsiNode {
    std::string path;
    bool is_socket = false;
    /// A socket's address is all zeros.
    ScsiAddress address;
    std::uint8_t peripheral_type = 0;
    /// The driver of the host adapter ("proc_name"), or "socket".
    std::string host_name;
    /// The largest transfer of one command, in bytes.
    std::uint32_t max_transfer = 0;
};

/// The drives to use: the system's generic nodes in the order of their addresses, or, after
/// `SetScsiSearch`, the nodes and sockets of the search in its order. A node that cannot be opened, often for
/// want of the groups "cdrom" and "tape", is left out.
std::vector<ScsiNode> ListScsiDevices();

/// Limits the list to `paths`, so that a host that names its drive spins up no other. Returns the search
/// it replaces; `std::nullopt` lists every drive of the system again.
std::optional<std::vector<std::string>> SetScsiSearch(std::optional<std::vector<std::string>> paths);

/// What is known of `path` without the search: its node, or why it cannot be used.
Result<ScsiNode> DescribeScsiNode(const std::string& path);

}  // namespace platform
