#pragma once

#include <cstdint>
#include <span>

#include "devices/aspi/binary_semaphore.h"
#include "devices/aspi/request_blocks.h"
#include "devices/commands/command.h"

namespace block_device {

/// A command carried as a SCSI request block to the device manager, which runs it on the drive.
class padus_command : public base_command {
public:
    /// `list` marks the list form, whose data is an array of buffers.
    padus_command(device& target, std::uint32_t direction, std::uint8_t* data, std::uint32_t length,
                  bool list);

    void set_cdb(std::span<const std::uint8_t> cdb) override;
    /// At most 12 bytes: the request block's form of a command.
    std::uint8_t get_cdb(std::span<std::uint8_t, kMaxCdb> out) const override;
    std::int32_t execute(std::uint32_t timeout_ms) override;
    std::int32_t start(std::uint32_t timeout_ms) override;
    DidedBinarySemaphore& semaphore() override { return completion_; }
    std::int32_t wait() override;
    bool pending() const override { return request_.status == aspi::kPending; }
    std::int32_t status(sense_data* out = nullptr) override;
    std::int32_t reset_device() override;
    std::int32_t abort() override;

    aspi::scsi_request& request() { return request_; }

private:
    void trace_request() const;
    void trace_result(std::int32_t result) const;

    aspi::scsi_request request_;
    DidedBinarySemaphore completion_;
    std::uint32_t timeout_ms_ = kNoTimeLimit;
    std::uint64_t started_at_ = 0;
};

/// The request status of a block in the words of `execute`.
std::int32_t map_request_status(std::uint8_t status);
/// The host adapter's status in those words.
std::int32_t map_host_adapter_status(std::uint32_t status);

}  // namespace block_device
