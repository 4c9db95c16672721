#pragma once

#include "model/image/device_identity.h"
#include "schema/image/device_info.h"
#include "schema/image/supported_speeds.h"
#include "storage/fs/qdx_volume.h"

namespace Image {

/// A drive that a build can write to. The targets keep its state up to date, and the host watches it.
class DeviceInfo : public DeviceInfoEditorBase {
public:
    using DeviceInfoEditorBase::DeviceInfoEditorBase;

    block_device::device_id GetDeviceID() const;
    void SetIdentity(const block_device::device_id& id, const block_device::inquiry_record& inquiry) const;
    /// Takes the address and the inquiry texts of `other`.
    void CopyIdentity(const DeviceInfo& other) const;
};

/// One of the drives that the search for targets has found.
using ImageTargets = DeviceInfo;

/// The host's volume in the drive, through which the drive is locked.
StorageResult<QDX_VOLUME> OpenDriveVolume(const DeviceInfo& device);

}  // namespace Image
