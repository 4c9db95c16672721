#include "storage/fs/host/ntfs_volume.h"

#include "platform/file_system.h"
#include "storage/fs/base/dump_writer.h"
#include "storage/fs/base/volume_table.h"
#include "storage/fs/host/ntfs_dir_entry.h"

using namespace StorageErr;

namespace {

// A mounted file system has the number of its drive, so drives need keys of their own in the volume table.
constexpr std::uint64_t kDriveKeyFlag = std::uint64_t{1} << 63;

StorageResult<ref_ptr<BASE_VOLUME>> AddVolume(std::uint64_t key, const std::string& path) {
    const auto volume = std::make_shared<NTFS_VOLUME>();
    if (const StorageStatus status = volume->init(path)) return status;
    VolumeTable::OfLocalServers().Set(key, volume);
    return {volume};
}

}  // namespace

StorageResult<ref_ptr<BASE_VOLUME>> NTFS_VOLUME::Holding(const std::string& path) {
    const platform::FolderOnVolume folder = platform::NearestFolder(path);
    // The number of a file system that has been unmounted goes to the next one.
    const ref_ptr<BASE_VOLUME> known = VolumeTable::OfLocalServers().Find(folder.device);
    if (known && known->getVolRefNum().value == folder.device) return known;
    return AddVolume(folder.device, platform::MountPathOf(folder.path));
}

StorageResult<ref_ptr<BASE_VOLUME>> NTFS_VOLUME::InDrive(std::uint64_t device,
                                                         const std::string& device_path) {
    const ref_ptr<BASE_VOLUME> known = VolumeTable::OfLocalServers().Find(device | kDriveKeyFlag);
    if (known && !known->update()) return known;
    return AddVolume(device | kDriveKeyFlag, device_path);
}

platform::VolumeInfo NTFS_VOLUME::Host() const {
    const std::scoped_lock lock(host_mutex_);
    return host_;
}

StorageStatus NTFS_VOLUME::init(const std::string& path) {
    if (path.empty()) return kBadAddress;
    const auto [error, host] = platform::DescribeVolume(path);
    if (StatusOfSystemError(error) == kFileNotFound) return kVolumeNotFound;
    if (error) return OS_to_TRQS_Error(error, /*quiet=*/true);

    const std::scoped_lock lock(host_mutex_);
    attached_to_ = path;
    host_ = host;
    return kNone;
}

StorageStatus NTFS_VOLUME::update() {
    std::unique_lock lock(host_mutex_);
    const std::string path = attached_to_;
    lock.unlock();
    return init(path);
}

std::uint32_t NTFS_VOLUME::getVolumeFeatures() const {
    using namespace VolumeFeature;
    return kLargeFiles | kFileOwners | kCopiesKeepInfo | kAliases | kUnicodeNames;
}

StorageResult<std::string> NTFS_VOLUME::getName() const {
    const platform::VolumeInfo host = Host();
    return host.mount_path.empty() ? host.device_path : host.mount_path;
}

StorageResult<std::uint64_t> NTFS_VOLUME::getVolRefNum() const {
    const auto [error, root] = platform::GetFileInfo(Host().mount_path);
    return {OS_to_TRQS_Error(error, /*quiet=*/true), root.device};
}

StorageResult<VolumeCapacity> NTFS_VOLUME::getCapacity() {
    if (!isMounted()) return setRetval(kVolumeNotMounted);
    const auto [error, space] = platform::MeasureVolume(Host().mount_path);
    return {Last_to_TRQS_Error(error, "getCapacity"),
            {space.block_size, space.total_blocks, space.free_blocks}};
}

BASE_VOLUME::EntryResult NTFS_VOLUME::getRootDirEntry() {
    if (!isMounted()) return setRetval(kVolumeNotMounted);
    return {std::make_shared<NTFS_DIR_ENTRY>(Host().mount_path, Shared(this))};
}

StorageStatus NTFS_VOLUME::lockVolume() {
    const std::scoped_lock lock(drive_mutex_);
    if (locked_drive_) return kNone;

    const platform::VolumeInfo host = Host();
    WinIOCTL drive(host.device_path, host.kind);
    if (drive.Lock()) {
        locked_drive_ = std::move(drive);
        return kNone;
    }
    return WinIOCTL::CanControl(host.kind) ? setRetval(kVolumeLocked) : kNone;
}

StorageStatus NTFS_VOLUME::unlockVolume() {
    const std::scoped_lock lock(drive_mutex_);
    if (locked_drive_) {
        // What the system remembers of the disc is out of date once it has been written.
        locked_drive_->Dismount();
        locked_drive_->Unlock();
        locked_drive_.reset();
    }
    return kNone;
}

StorageStatus NTFS_VOLUME::dump(int indent, bool recurse) const {
    if (const StorageStatus status = BASE_VOLUME::dump(indent, recurse)) return status;
    const DumpWriter out(indent, "NTFS_VOLUME");
    if (isMounted()) {
        out.Text("Name", getName().value);
        out.Hex("fVolAttrib", getVolAttrib());
        out.Hex("fVRefNum", static_cast<std::int64_t>(getVolRefNum().value));
    } else {
        out.Line(getName().value + " : Not mounted");
    }
    return kNone;
}
