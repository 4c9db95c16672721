#pragma once

#include <string>

#include "devices/mmc/device.h"

// What the recording layer says of a drive: whether it writes CDs, whether it reads discs.
namespace block_device::recording {

/// Whether the layer has a device at the drive's bus and target that writes CD-R or CD-RW and that nothing
/// excludes from writing. The virtual device never matches.
bool can_write(const device& drive);
/// Whether that device reads.
bool can_read(const device& drive);
/// That device's path, which names the drive; empty when the layer has none there.
std::string drive_path(const device& drive);

}  // namespace block_device::recording

namespace block_device {

/// A recorder of the recording layer, whose write speeds are those that the layer lists for it.
class padus_device : public win_device {
public:
    padus_device(const device_id& id, const inquiry_record& inquiry);

    /// DVD error 1 "Capacity not supported.".
    void refresh_capacity() override;

    static bool isWinDevice(const device& drive) { return recording::can_write(drive); }
};

}  // namespace block_device
