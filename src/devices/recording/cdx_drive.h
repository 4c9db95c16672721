#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "devices/recording/cdx_device_manager.h"
#include "platform/scsi/scsi_device.h"

// The manager's record of one drive, for its own sources.
namespace block_device::recording {

struct CdxDeviceManager::Drive {
    platform::ScsiNode node;
    std::uint8_t bus = 0;
    bool exclusive = false;
    std::mutex mutex;
    platform::ScsiDevice device;
    std::optional<std::uint32_t> capabilities;
    std::optional<std::vector<std::uint32_t>> write_speeds;

    // The node stays open from the first command on; an exclusive claim reopens it.
    platform::Errno Open(bool exclusive_open) {
        if (device.IsOpen() && exclusive == exclusive_open) return 0;
        device = platform::ScsiDevice();
        auto opened = platform::ScsiDevice::Open(node.path, exclusive_open);
        if (opened.error) return opened.error;
        device = std::move(opened.value);
        exclusive = exclusive_open;
        return 0;
    }
};

}  // namespace block_device::recording
