#pragma once

#include <vector>

#include "devices/mmc/device.h"

namespace block_device {

/// The drives that a search for targets offers, in the order of the scan of the default transport.
class device_manager {
public:
    /// Scans every bus. A failure to make the transport or to begin the scan leaves the list empty.
    device_manager();
    virtual ~device_manager() = default;

    const std::vector<device>& devices() const { return devices_; }

private:
    std::vector<device> devices_;
};

}  // namespace block_device
