#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/result.h"
#include "platform/scsi/scsi_device.h"

// For the platform layer's own sources: a drive served on a Unix socket, in the frames that
// `ScsiDevice` describes.
namespace platform {

bool IsSocket(const std::string& path);

class ScsiSocket {
public:
    static Result<std::unique_ptr<ScsiSocket>> Connect(const std::string& path, bool exclusive);

    ScsiSocket(const ScsiSocket&) = delete;
    ScsiSocket& operator=(const ScsiSocket&) = delete;
    ~ScsiSocket();

    /// A drive that stays silent past the time-out is left: the next command opens a new connection, so
    /// that a late answer cannot be taken for the next one's.
    ScsiOutcome Execute(std::span<const std::uint8_t> cdb, ScsiDirection direction,
                        std::span<std::uint8_t> data, std::uint32_t timeout_ms);

    /// From an INQUIRY; 0x1F (unknown) when the drive does not answer.
    std::uint8_t PeripheralType();

    /// The largest transfer of one command that the drive announced when the connection opened; 0 when
    /// it announced none.
    std::uint32_t max_transfer() const { return max_transfer_; }

private:
    ScsiSocket(std::string path, bool exclusive) : path_(std::move(path)), exclusive_(exclusive) {}

    Errno Reconnect();
    void Disconnect();

    std::string path_;
    bool exclusive_ = false;
    int descriptor_ = -1;
    std::uint32_t max_transfer_ = 0;
};

}  // namespace platform
