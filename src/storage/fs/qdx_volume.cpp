#include "storage/fs/qdx_volume.h"

#include "storage/fs/base/base_volume.h"
#include "storage/fs/qdx_dir_entry.h"
#include "storage/fs/registries.h"

QDX_VOLUME::QDX_VOLUME(COMMON_ALL::VOLUME_TYPE type, rt_stream* source) {
    if (const BaseFileSystem* file_system = GetFileSystem(type)) assign(file_system->newDiscVolume(source));
}

COMMON_ALL::VOLUME_TYPE QDX_VOLUME::getVolumeType() const {
    return get() ? get()->getVolumeType() : COMMON_ALL::VT_TRQS_UNKNOWN;
}

StorageStatus QDX_VOLUME::mount() const { return Forward(&BASE_VOLUME::mount); }

StorageResult<QDX_DIR_ENTRY> QDX_VOLUME::getRootDirEntry() const {
    return Hold<QDX_DIR_ENTRY>(Forward(&BASE_VOLUME::getRootDirEntry));
}

StorageStatus QDX_VOLUME::lockVolume() const { return Forward(&BASE_VOLUME::lockVolume); }

StorageStatus QDX_VOLUME::unlockVolume() const { return Forward(&BASE_VOLUME::unlockVolume); }

StorageStatus QDX_VOLUME::finishUnlock() const { return Forward(&BASE_VOLUME::finishUnlock); }

bool QDX_VOLUME::checkAttrib(int bit) const { return get() && get()->checkAttrib(bit); }

StorageResult<std::string> QDX_VOLUME::getName() const { return Forward(&BASE_VOLUME::getName); }

StorageResult<bool> QDX_VOLUME::isRemovable() const { return Forward(&BASE_VOLUME::isRemovable); }

StorageResult<bool> QDX_VOLUME::isRemote() const { return Forward(&BASE_VOLUME::isRemote); }

StorageResult<VolumeCapacity> QDX_VOLUME::getCapacity() const { return Forward(&BASE_VOLUME::getCapacity); }

StorageResult<std::uint32_t> QDX_VOLUME::GetPartitionStart() const {
    return Forward(&BASE_VOLUME::GetPartitionStart);
}
