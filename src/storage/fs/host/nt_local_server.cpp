#include "storage/fs/host/nt_local_server.h"

#include "core/util/path_strings.h"
#include "core/util/unicode.h"
#include "platform/file_system.h"
#include "storage/fs/host/ntfs_dir_entry.h"
#include "storage/fs/host/ntfs_volume.h"

StorageStatus NT_LOCAL_SERVER::rescanVolumes() {
    for (const auto& volume : Volumes().All()) {
        if (!volume->update()) continue;
        // The volume is gone, so no lock of it is left to keep: it is forgotten whatever the unlock says.
        static_cast<void>(volume->unlockVolume());
        Volumes().Remove(volume);
    }
    return setRetval(getSystemVolume().status);
}

BASE_SERVER::VolumeResult NT_LOCAL_SERVER::findVolume(const std::string& path) {
    if (!path.starts_with(kPathSeparator)) return setRetval(StorageErr::kVolumeNotFound);
    const platform::FileInfo info = platform::GetFileInfo(path).value;
    if (info.kind == platform::FileKind::BlockDevice)
        return NTFS_VOLUME::InDrive(info.represented_device, path);
    return NTFS_VOLUME::Holding(path);
}

StorageStatus NT_LOCAL_SERVER::setWorkingDir(const std::string& path) {
    return Last_to_TRQS_Error(platform::SetWorkingFolder(path), "setWorkingDir");
}

BASE_SERVER::EntryResult NT_LOCAL_SERVER::lookup(const std::string& path) {
    if (!path.starts_with(kPathSeparator)) return StorageErr::kVolumeNotFound;
    return NTFS_DIR_ENTRY::Find(path);
}

BASE_SERVER::EntryResult NT_LOCAL_SERVER::lookupw(const std::u16string& path) {
    return lookup(unicode::ConvertWideToByte(path));
}

ref_ptr<BASE_VOLUME> NTFileSystem::newVolume() const { return std::make_shared<NTFS_VOLUME>(); }

ref_ptr<BASE_DIR_ENTRY> NTFileSystem::newDirEntry() const { return std::make_shared<NTFS_DIR_ENTRY>(); }
