#pragma once

#include <string>

#include "storage/fs/storage_handle.h"

class BASE_VOLUME;
class QDX_DIR_ENTRY;
class rt_stream;

/// The handle of a volume of the host or of a disc image. `BASE_VOLUME` describes the operations.
class QDX_VOLUME : public StorageHandle<BASE_VOLUME, StorageSubKind::Volume> {
public:
    QDX_VOLUME() = default;
    explicit QDX_VOLUME(ref_ptr<BASE_VOLUME> volume) : StorageHandle(std::move(volume)) {}

    /// A volume, still to be mounted, over the disc image in `source`, which has to outlive it. Empty unless
    /// a file system that reads discs is registered for the type.
    QDX_VOLUME(COMMON_ALL::VOLUME_TYPE type, rt_stream* source);

    COMMON_ALL::VOLUME_TYPE getVolumeType() const;
    StorageStatus mount() const;
    StorageResult<QDX_DIR_ENTRY> getRootDirEntry() const;

    StorageStatus lockVolume() const;
    StorageStatus unlockVolume() const;
    StorageStatus finishUnlock() const;

    bool checkAttrib(int bit) const;
    StorageResult<std::string> getName() const;
    StorageResult<bool> isRemovable() const;
    StorageResult<bool> isRemote() const;
    StorageResult<VolumeCapacity> getCapacity() const;
    StorageResult<std::uint32_t> GetPartitionStart() const;
};
