#pragma once

#include <string>

#include "core/errors/dided_message.h"

/// The second base of the targets that write to a drive.
class DeviceTarget {
public:
    virtual ~DeviceTarget() = default;

    /// Shows `message` for as long as the drive has no medium ready. Throws when the user gives up.
    virtual void wait_until_ready(const DidedMessage& message);

    /// Claims the drive among the programs that share a lock service, in the name of `owner`, or gives it up.
    /// This system has no such service, so a claim is always granted.
    virtual bool lock_drive(bool lock, std::string& owner);

protected:
    /// Asks the drive, with TEST UNIT READY.
    virtual bool is_unit_ready() = 0;
};
