#pragma once

#include "storage/fs/base/base_server.h"
#include "storage/fs/registries.h"

/// The host. It learns of a volume when a path on it is first looked up.
class NT_LOCAL_SERVER : public BASE_LOCAL_SERVER {
public:
    NT_LOCAL_SERVER() : BASE_LOCAL_SERVER(ST_NT_LOCAL) {}

    /// Refreshes the known volumes, and forgets those that have gone.
    StorageStatus rescanVolumes() override;
    VolumeResult findVolume(const std::string& path) override;
    VolumeResult getSystemVolume() override { return findVolume("/"); }
    StorageStatus setWorkingDir(const std::string& path) override;

    EntryResult lookup(const std::string& path) override;
    EntryResult lookupw(const std::u16string& path) override;
};

class NTFileSystem : public BaseFileSystem {
public:
    ref_ptr<BASE_VOLUME> newVolume() const override;
    ref_ptr<BASE_DIR_ENTRY> newDirEntry() const override;
};
