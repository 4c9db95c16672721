#pragma once

#include <string>

#include "platform/file.h"
#include "platform/volumes.h"

/// The device of a removable or optical drive, opened in order to have its volume to oneself. The lock lasts
/// until `Unlock` or `Close`. For any other drive nothing is opened and every request answers false.
class WinIOCTL {
public:
    static bool CanControl(platform::DriveKind kind) {
        return kind == platform::DriveKind::Removable || kind == platform::DriveKind::Optical;
    }

    WinIOCTL(std::string device_path, platform::DriveKind kind);

    /// Waits up to ten seconds for another program to let go.
    bool Lock();
    bool Unlock();
    bool Dismount();
    bool Close();

private:
    std::string device_path_;
    platform::File device_;
};
