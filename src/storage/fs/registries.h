#pragma once

#include "core/util/ref_ptr.h"
#include "storage/fs/storage_types.h"

class BASE_DIR_ENTRY;
class BASE_EXT_ATTR;
class BASE_SERVER;
class BASE_VOLUME;
class rt_stream;

/// Makes the objects of one file system. What the file system does not have comes back null.
class BaseFileSystem {
public:
    virtual ~BaseFileSystem() = default;

    /// A volume, still to be mounted, over a disc image that outlives it.
    virtual ref_ptr<BASE_VOLUME> newDiscVolume(rt_stream*) const { return nullptr; }
    /// A volume that is not yet attached to anything.
    virtual ref_ptr<BASE_VOLUME> newVolume() const { return nullptr; }
    /// An entry that is bound to no volume.
    virtual ref_ptr<BASE_DIR_ENTRY> newDirEntry() const = 0;
    virtual ref_ptr<BASE_EXT_ATTR> newExtAttr() const { return nullptr; }
};

using ServerFactory = ref_ptr<BASE_SERVER> (*)();

// File systems are registered by volume type and servers by server type; the host's are there from the start.
// Any thread may use the registries. Registering throws `std::out_of_range` for a number that is no type.

/// The file system has to live as long as the library.
void SetFileSystem(int type, const BaseFileSystem* file_system);
const BaseFileSystem* GetFileSystem(int type);

void SetServerFactory(int type, ServerFactory factory);
/// A new server, or null when the type has no factory.
ref_ptr<BASE_SERVER> CreateServer(int type);

/// Whether the host is served by the `NT_` and `NTFS_` classes, which are the only host classes there are.
constexpr bool IsWindowsNT() { return true; }
