#pragma once

#include <array>
#include <cstdint>

class DidedBinarySemaphore;

// The request blocks through which every drive command travels to the device manager. Each is a plain
// record that the caller owns; the manager fills in its status fields and, for a SCSI request, its sense area
// and data, and then signals its completion event.
namespace block_device::aspi {

enum class request_code : std::uint8_t {
    host_adapter_inquiry = 0,
    execute_scsi = 2,
    abort = 3,
    reset_device = 4,
};

// Request statuses.
inline constexpr std::uint8_t kPending = 0x00;
inline constexpr std::uint8_t kDone = 0x01;
inline constexpr std::uint8_t kAborted = 0x02;
inline constexpr std::uint8_t kError = 0x04;
inline constexpr std::uint8_t kInvalidHostAdapter = 0x81;
inline constexpr std::uint8_t kNoDevice = 0x82;
inline constexpr std::uint8_t kBufferTooBig = 0xE6;

// Host adapter statuses. The first hundreds are the host's own; above them lie the outcomes that only this
// system's driver reports: a system error (0x100 + errno) and a host status of the generic driver that has no
// meaning of its own here (0x200 + the status).
inline constexpr std::uint32_t kHostTimeOut = 9;
inline constexpr std::uint32_t kHostCommandTimeOut = 11;
inline constexpr std::uint32_t kHostSenseFailed = 16;
inline constexpr std::uint32_t kHostSelectionTimeOut = 17;
inline constexpr std::uint32_t kHostDataOverrun = 18;
inline constexpr std::uint32_t kHostSystemError = 0x100;
inline constexpr std::uint32_t kHostOtherStatus = 0x200;

// Request flags of a SCSI request.
inline constexpr std::uint8_t kFlagList = 0x02;
inline constexpr std::uint8_t kFlagResidual = 0x04;
inline constexpr std::uint8_t kFlagDataIn = 0x08;
inline constexpr std::uint8_t kFlagDataOut = 0x10;
inline constexpr std::uint8_t kFlagPostEvent = 0x40;

inline constexpr std::size_t kCdbSize = 16;
inline constexpr std::size_t kSenseSize = 32;

/// One command for a target.
struct scsi_request {
    request_code code = request_code::execute_scsi;
    std::uint8_t status = kPending;
    std::uint8_t host_adapter = 0;
    std::uint8_t flags = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    std::uint32_t data_length = 0;
    std::uint8_t* data = nullptr;
    std::uint8_t sense_length = kSenseSize;
    std::uint8_t cdb_length = 0;
    std::uint32_t host_status = 0;
    std::uint8_t target_status = 0;
    /// The bytes of the transfer that did not move, when `kFlagResidual` asks for them.
    std::uint32_t residual = 0;
    /// Signalled once the request has ended; may be null.
    DidedBinarySemaphore* completion = nullptr;
    /// The time-out in milliseconds; 0x7FFFFFFF waits without limit.
    std::uint32_t timeout_ms = 0x7FFFFFFF;
    std::array<std::uint8_t, kCdbSize> cdb{};
    std::array<std::uint8_t, kSenseSize> sense{};
};

/// The questions about one host adapter, that is one bus.
struct host_adapter_inquiry {
    static constexpr std::size_t kIdentifierSize = 16;

    request_code code = request_code::host_adapter_inquiry;
    std::uint8_t status = kPending;
    std::uint8_t host_adapter = 0;
    std::uint8_t flags = 0;
    std::uint8_t adapter_count = 0;
    std::array<char, kIdentifierSize> identifier{};
    /// Highest target + 1.
    std::uint8_t target_count = 0;
    /// Bytes that one command moves at most.
    std::uint32_t max_transfer = 0;
};

/// Withdraws a request that is still pending.
struct abort_request {
    request_code code = request_code::abort;
    std::uint8_t status = kPending;
    std::uint8_t host_adapter = 0;
    scsi_request* request = nullptr;
};

struct reset_request {
    request_code code = request_code::reset_device;
    std::uint8_t status = kPending;
    std::uint8_t host_adapter = 0;
    std::uint8_t flags = kFlagPostEvent;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    DidedBinarySemaphore* completion = nullptr;
};

}  // namespace block_device::aspi
