#pragma once

#include <memory>

#include "devices/recording/cdx_device_manager.h"

namespace block_device {

/// The recording layer's two objects of the process, its device manager and its log, made on first use and
/// kept until `Cleanup`. Every road to a drive obtains them here.
class PadusDeviceManager {
public:
    PadusDeviceManager() = default;
    virtual ~PadusDeviceManager() = default;

    static bool DeviceMgrExists();
    static std::shared_ptr<recording::CdxLog> GetLog();
    /// Made and initialised with the log on first use; a manager that does not initialise is QK error 1.
    static std::shared_ptr<recording::CdxDeviceManager> GetCCDxDeviceMgr();
    /// Lets both go; the next use makes them again, with a fresh list of drives.
    static void Cleanup();
};

/// `PadusDeviceManager::Cleanup`, for hosts.
void cleanup();

}  // namespace block_device
