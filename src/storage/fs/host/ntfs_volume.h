#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/volumes.h"
#include "storage/fs/base/base_volume.h"
#include "storage/fs/host/win_ioctl.h"

/// A file system that the host has mounted, or the volume in one of its drives. Its name is the path at which
/// it is mounted, and the drive's device while it is not. Any thread may use it.
class NTFS_VOLUME : public BASE_VOLUME {
public:
    /// The shared object for the file system on which an absolute path lies, or would lie.
    static StorageResult<ref_ptr<BASE_VOLUME>> Holding(const std::string& path);
    /// The shared object for the drive with this device number and path.
    static StorageResult<ref_ptr<BASE_VOLUME>> InDrive(std::uint64_t device, const std::string& device_path);

    explicit NTFS_VOLUME(platform::VolumeInfo host = {}) : BASE_VOLUME(VT_NTFS), host_(std::move(host)) {}

    /// Attaches the object to the volume of a folder, or of a drive's device.
    StorageStatus init(const std::string& path);
    StorageStatus update() override;

    std::uint32_t getVolumeFeatures() const override;
    bool isMounted() const override { return !Host().mount_path.empty(); }
    StorageResult<std::string> getName() const override;
    StorageResult<bool> isRemote() const override { return Host().kind == platform::DriveKind::Remote; }
    StorageResult<bool> isRemovable() const override { return Host().kind != platform::DriveKind::Fixed; }
    StorageResult<std::uint64_t> getSerialNumber() const { return Host().serial_number; }
    /// The system's number for the file system.
    StorageResult<std::uint64_t> getVolRefNum() const override;
    StorageResult<VolumeCapacity> getCapacity() override;
    EntryResult getRootDirEntry() override;

    /// The only attribute, bit 0, says that the volume is mounted.
    std::uint32_t getVolAttrib() const { return isMounted() ? 1 : 0; }
    bool testVolAttrib(int bit) const { return bit == 0 && isMounted(); }
    bool checkAttrib(int bit) const override { return testVolAttrib(bit); }

    /// Only removable and optical drives are locked; for the others both succeed and do nothing.
    StorageStatus lockVolume() override;
    StorageStatus unlockVolume() override;

    StorageStatus dump(int indent, bool recurse) const override;

private:
    platform::VolumeInfo Host() const;

    mutable std::mutex host_mutex_;
    std::string attached_to_;
    platform::VolumeInfo host_;

    std::mutex drive_mutex_;  // Its own, because waiting for the drive takes seconds.
    std::optional<WinIOCTL> locked_drive_;
};
