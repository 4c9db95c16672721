#pragma once

#include "storage/fs/registries.h"

/// The ISO 9660 hierarchy of a disc.
struct DVDFileSystem final : BaseFileSystem {
    ref_ptr<BASE_VOLUME> newDiscVolume(rt_stream* source) const override;
    ref_ptr<BASE_DIR_ENTRY> newDirEntry() const override;
};

struct JolietFileSystem final : BaseFileSystem {
    ref_ptr<BASE_VOLUME> newDiscVolume(rt_stream* source) const override;
    ref_ptr<BASE_DIR_ENTRY> newDirEntry() const override;
};

struct UDFFileSystem final : BaseFileSystem {
    ref_ptr<BASE_VOLUME> newDiscVolume(rt_stream* source) const override;
    ref_ptr<BASE_DIR_ENTRY> newDirEntry() const override;
    ref_ptr<BASE_EXT_ATTR> newExtAttr() const override;
};

/// Lets `QDX_VOLUME` open discs as `VT_DVD_HFS_FILE`, `VT_JOLIET` and `VT_UDF`. It may be called again.
void RegisterDiscFileSystems();
