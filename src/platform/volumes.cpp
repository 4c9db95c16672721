/*
 * Finds out which file system and drive lie under a path, how much room they have, and unmounts
 * them. DescribeVolume takes one of two ways: a block device is looked up by number in the mount
 * table, while any other path is followed up to its mount point, whose table entry then names the
 * source. The table is read afresh for each lookup. The only shared state is the mount override,
 * which is kept behind a mutex and answers before the system is asked.
 */
#include "platform/volumes.h"

#include <linux/major.h>
#include <mntent.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_call.h"

namespace platform {
namespace {

constexpr std::string_view kRemoteFileSystems[] = {"nfs", "nfs4", "cifs", "smb3",
                                                   "afs", "ceph", "9p",   "fuse.sshfs"};

struct Mount {
    std::string source;
    std::string path;
    std::string type;
};

/// The latest mount, which hides earlier ones at its path, comes last.
std::vector<Mount> ListMounts() {
    std::vector<Mount> mounts;
    // If the table cannot be opened, the list comes back empty, and the deleter is not called for
    // null.
    const std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent("/proc/self/mounts", "re"), &endmntent);
    mntent entry{};
    std::array<char, 4 * PATH_MAX> text{};
    while (table && getmntent_r(table.get(), &entry, text.data(), text.size())) {
        // The entry's strings point into the text buffer, which the next read overwrites, so they
        // are copied here.
        mounts.push_back({entry.mnt_fsname, entry.mnt_dir, entry.mnt_type});
    }
    return mounts;
}

// "/a/b" gives "/a", while "/a", "/" and a name without a slash give "/", so climbing by this
// always ends at the root.
std::string ParentOf(const std::string& path) {
    const std::size_t separator = path.rfind('/');
    return separator == 0 || separator == std::string::npos ? "/" : path.substr(0, separator);
}

/// The number of the block device at `path`; 0 for anything else.
std::uint64_t BlockDeviceAt(const std::string& path) {
    // Sources such as "tmpfs" or "proc" are names, not paths.
    if (!path.starts_with('/')) return 0;
    const FileInfo info = GetFileInfo(path).value;
    return info.kind == FileKind::BlockDevice ? info.represented_device : 0;
}

DriveKind KindOfDrive(std::uint64_t device) {
    if (major(device) == SCSI_CDROM_MAJOR) return DriveKind::Optical;

    // A partition has no flag of its own; its disk is the folder above it.
    const std::string folder =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // For partition 8:1, /sys/dev/block/8:1 links into the folder of its disk, so "/../removable"
    // reads the disk's flag. A missing file yields end of file, which is not '1'.
    for (const char* flag : {"/removable", "/../removable"}) {
        if (std::ifstream(folder + flag).get() == '1') return DriveKind::Removable;
    }
    return DriveKind::Fixed;
}

// The device must not be 0, since sources that are no block device also give 0 and would match.
// With several mounts of one device, the first in the table is taken.
std::string MountPathOfDrive(std::uint64_t device) {
    for (const Mount& mount : ListMounts()) {
        if (BlockDeviceAt(mount.source) == device) return mount.path;
    }
    return {};
}

VolumeInfo DescribeMount(const std::string& mount_path) {
    Mount latest;
    for (const Mount& mount : ListMounts()) {
        // No break here: a later mount at the same path must win. If none matches, the empty type
        // ends as Fixed.
        if (mount.path == mount_path) latest = mount;
    }
    if (const std::uint64_t device = BlockDeviceAt(latest.source)) {
        return {mount_path, latest.source, KindOfDrive(device)};
    }
    const bool remote = std::ranges::count(kRemoteFileSystems, latest.type) != 0;
    return {mount_path, {}, remote ? DriveKind::Remote : DriveKind::Fixed};
}

}  // namespace

FolderOnVolume NearestFolder(std::string path) {
    while (true) {
        const FileInfo info = GetFileInfo(path).value;
        // The root is returned whatever its lookup says, or the loop would not end.
        if (info.kind == FileKind::Folder || path == "/") return {std::move(path), info.device};
        path = ParentOf(path);
    }
}

std::string MountPathOf(const std::string& folder) {
    // Links are resolved first, because the climb cuts the path as text, and the parent of a link
    // may lie on another file system than the parent of its target.
    const Result<std::string> real = RealPath(folder);
    std::string path = real.error ? folder : real.value;
    const std::uint64_t device = GetFileInfo(path).value.device;
    while (path != "/" && GetFileInfo(ParentOf(path)).value.device == device) path = ParentOf(path);
    return path;
}

namespace {

struct MountOverride {
    std::mutex mutex;
    std::optional<std::pair<std::string, std::string>> device_and_mount;
};

MountOverride& TheMountOverride() {
    static MountOverride override_;
    return override_;
}

std::optional<std::string> OverriddenMountOf(const std::string& device_path) {
    MountOverride& override_ = TheMountOverride();
    const std::scoped_lock lock(override_.mutex);
    if (!override_.device_and_mount || override_.device_and_mount->first != device_path) return std::nullopt;
    // The caller gets a copy, made while the lock is held.
    return override_.device_and_mount->second;
}

}  // namespace

MountedVolumeOverride::MountedVolumeOverride(std::string device_path, std::string mount_path) {
    MountOverride& override_ = TheMountOverride();
    const std::scoped_lock lock(override_.mutex);
    // A second override would replace the first, and the end of either would clear it.
    override_.device_and_mount.emplace(std::move(device_path), std::move(mount_path));
}

MountedVolumeOverride::~MountedVolumeOverride() {
    MountOverride& override_ = TheMountOverride();
    const std::scoped_lock lock(override_.mutex);
    override_.device_and_mount.reset();
}

Result<VolumeInfo> DescribeVolume(const std::string& path) {
    // This comes before the lookup of the path, so an overridden device need not exist.
    if (std::optional<std::string> mount = OverriddenMountOf(path))
        return {0,
                VolumeInfo{.mount_path = std::move(*mount), .device_path = path, .kind = DriveKind::Optical}};
    if (const Errno error = GetFileInfo(path).error) return {error};

    const std::uint64_t device = BlockDeviceAt(path);
    VolumeInfo info = device ? VolumeInfo{MountPathOfDrive(device), path, KindOfDrive(device)}
                             : DescribeMount(MountPathOf(path));
    struct statvfs status {};
    // A drive that is not mounted has an empty mount path, for which statvfs fails; the serial
    // number then stays 0 and the call still succeeds.
    if (statvfs(info.mount_path.c_str(), &status) == 0) info.serial_number = status.f_fsid;
    return {0, std::move(info)};
}

Result<VolumeSpace> MeasureVolume(const std::string& mount_path) {
    struct statvfs status {};
    if (Uninterrupted(statvfs, mount_path.c_str(), &status) != 0) return {errno};
    // Blocks are counted in units of f_frsize: 262144 blocks of 4096 bytes are 1 GiB. f_bavail
    // leaves out what is reserved for the superuser.
    return {0,
            {.block_size = static_cast<std::int64_t>(status.f_frsize),
             .total_blocks = static_cast<std::int64_t>(status.f_blocks),
             .free_blocks = static_cast<std::int64_t>(status.f_bavail)}};
}

Errno Dismount(const std::string& device_path) {
    const std::uint64_t device = BlockDeviceAt(device_path);
    // A path that is no block device also ends with an empty mount path, and so with success.
    const std::string mount_path = device ? MountPathOfDrive(device) : std::string();
    return mount_path.empty() ? 0 : ErrorOf(umount(mount_path.c_str()));
}

}  // namespace platform
