#pragma once

#include <cstdint>
#include <stdexcept>

#include "devices/aspi/request_blocks.h"

/// Guards the road of request blocks to the device manager, and counts the system's drives.
class CASPILibrary {
public:
    class CASPIException : public std::runtime_error {
    public:
        explicit CASPIException(std::int32_t code) : std::runtime_error("WINASPI Exception"), code_(code) {}
        std::int32_t code() const { return code_; }

    private:
        std::int32_t code_;
    };

    /// The process's one library, loaded on first use.
    static CASPILibrary& Instance();

    bool IsLoaded() const { return loaded_; }

    /// The drives of a kind: 5 counts the optical drives (peripheral types 4 and 5). No other kind of drive
    /// is told apart here, so every other answer is 0.
    static std::int32_t CountSystemDrives(std::int32_t drive_type);

private:
    CASPILibrary() = default;

    bool loaded_ = true;
};

namespace block_device::aspi {

// Each hands its block to the process's device manager and answers the request status that it reports.
std::uint8_t send_request(scsi_request& request);
std::uint8_t send_request(host_adapter_inquiry& request);
std::uint8_t send_request(abort_request& request);
std::uint8_t send_request(reset_request& request);

/// Asks about host adapter `adapter`: 0 when it answered, else its request status. Throws DVD error 1 "ASPI
/// Library not available" without the library.
std::uint8_t inquire_host_adapter(std::uint8_t adapter, host_adapter_inquiry& answer);

/// Throws DVD error 1 with `text` when the library is not loaded.
void check_library(const char* text);

}  // namespace block_device::aspi
