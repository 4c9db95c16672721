#pragma once

#include <memory>
#include <string>

#include "core/errors/dided_message.h"

namespace block_device {
class device;
}

/// The second base of the targets that write to a drive.
class DeviceTarget {
public:
    /// For a target that keeps the drive in a form of its own.
    DeviceTarget();
    /// Keeps a copy of `drive`, with a transport of its own.
    explicit DeviceTarget(const block_device::device& drive);
    DeviceTarget(const DeviceTarget&) = delete;
    DeviceTarget& operator=(const DeviceTarget&) = delete;
    virtual ~DeviceTarget();

    /// The copy of the drive; null for a target that keeps none.
    virtual block_device::device* GetDevice() const { return device_.get(); }

    /// Shows `message` for as long as the drive has no medium ready. Throws when the user gives up.
    virtual void wait_until_ready(const DidedMessage& message);

    /// Claims the drive among the programs that share a lock service, in the name of `owner`, or gives it up.
    /// This system has no such service, so a claim is always granted.
    virtual bool lock_drive(bool lock, std::string& owner);

protected:
    /// Asks the drive, with TEST UNIT READY; QK error 1 without a device.
    virtual bool is_unit_ready();

private:
    std::unique_ptr<block_device::device> device_;
};
