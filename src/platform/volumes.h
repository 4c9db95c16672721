#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

// Mounted file systems and the drives under them.
namespace platform {

enum class DriveKind { Fixed, Removable, Optical, Remote };

struct VolumeInfo {
    std::string mount_path;   ///< Empty for a drive whose volume is not mounted.
    std::string device_path;  ///< Empty for a file system that lies on no block device.
    DriveKind kind = DriveKind::Fixed;
    std::uint64_t serial_number = 0;
};

struct VolumeSpace {
    std::int64_t block_size = 0;
    std::int64_t total_blocks = 0;
    std::int64_t free_blocks = 0;  ///< For an ordinary user.
};

/// A folder, and the number of the file system that it lies on.
struct FolderOnVolume {
    std::string path;
    std::uint64_t device = 0;
};

/// The absolute path itself if it is a folder, or else the nearest folder above it that exists.
FolderOnVolume NearestFolder(std::string path);

/// Where the file system that holds an existing folder is mounted.
std::string MountPathOf(const std::string& folder);

/// The volume in the drive with the device at `path`, or the file system that holds the folder at `path`.
Result<VolumeInfo> DescribeVolume(const std::string& path);

/// For tests, as they set the clock: while it lives, the volume of the device at `device_path` is mounted at
/// `mount_path`, whatever the system says. One at a time.
class MountedVolumeOverride {
public:
    MountedVolumeOverride(std::string device_path, std::string mount_path);
    MountedVolumeOverride(const MountedVolumeOverride&) = delete;
    MountedVolumeOverride& operator=(const MountedVolumeOverride&) = delete;
    ~MountedVolumeOverride();
};

Result<VolumeSpace> MeasureVolume(const std::string& mount_path);

/// Unmounts the volume in a drive. One that is not mounted is no failure.
Errno Dismount(const std::string& device_path);

}  // namespace platform
