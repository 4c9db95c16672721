#pragma once

#include <string>
#include <vector>

#include "storage/fs/qdx_dir_entry.h"
#include "storage/fs/qdx_volume.h"

class BASE_SERVER;

/// The handle of a server, which turns paths into volumes and entries; by default the host's.
/// `BASE_SERVER` describes the operations.
class QDX_SERVER : public StorageHandle<BASE_SERVER, StorageSubKind::Server> {
public:
    explicit QDX_SERVER(COMMON_ALL::SERVER_TYPE type = COMMON_ALL::ST_SERVER_UNKNOWN);

    /// The volume that holds a path; for the path of a drive's device, the volume in that drive.
    StorageResult<QDX_VOLUME> findVolume(const std::string& path) const;

    /// A missing file answers `kFileNotFound` together with an entry through which it can be created. A path
    /// that does not begin with "/" answers `kVolumeNotFound`.
    StorageResult<QDX_DIR_ENTRY> lookup(const std::string& path) const;
    StorageResult<QDX_DIR_ENTRY> lookupw(const std::u16string& path) const;

    /// Finds the file of a stored alias record, and may renew the record. The host keeps no such records.
    StorageResult<QDX_DIR_ENTRY> resolveAlias(std::vector<std::uint8_t>& record) const;
};
