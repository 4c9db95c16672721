#include "model/image/device_info.h"

#include "core/editors/editor_prototype.h"
#include "storage/fs/qdx_server.h"

namespace Image {

const EditorPrototypes<DeviceInfo> kPrototypes;

block_device::device_id DeviceInfo::GetDeviceID() const {
    return {GetTransportId(), static_cast<std::int16_t>(GetBus()), static_cast<std::uint8_t>(GetTarget()),
            static_cast<std::uint8_t>(GetLun())};
}

void DeviceInfo::SetIdentity(const block_device::device_id& id,
                             const block_device::inquiry_record& inquiry) const {
    SetTransportId(id.transport);
    SetBus(id.bus);
    SetTarget(id.target);
    SetLun(id.lun);
    Setvendor(inquiry.vendor());
    Setproduct(inquiry.product());
    Setversion(inquiry.revision());
}

void DeviceInfo::CopyIdentity(const DeviceInfo& other) const {
    SetTransportId(other.GetTransportId());
    SetBus(other.GetBus());
    SetTarget(other.GetTarget());
    SetLun(other.GetLun());
    Setvendor(other.Getvendor());
    Setproduct(other.Getproduct());
    Setversion(other.Getversion());
}

StorageResult<QDX_VOLUME> OpenDriveVolume(const DeviceInfo& device) {
    return QDX_SERVER().findVolume(device.GetDriveName());
}

}  // namespace Image
