#include "storage/fs/qdx_server.h"

#include "storage/fs/base/base_server.h"
#include "storage/fs/registries.h"

QDX_SERVER::QDX_SERVER(COMMON_ALL::SERVER_TYPE type)
    : StorageHandle(CreateServer(type == COMMON_ALL::ST_SERVER_UNKNOWN ? COMMON_ALL::ST_NT_LOCAL : type)) {}

StorageResult<QDX_VOLUME> QDX_SERVER::findVolume(const std::string& path) const {
    return Hold<QDX_VOLUME>(Forward(&BASE_SERVER::findVolume, path));
}

StorageResult<QDX_DIR_ENTRY> QDX_SERVER::lookup(const std::string& path) const {
    return Hold<QDX_DIR_ENTRY>(Forward(&BASE_SERVER::lookup, path));
}

StorageResult<QDX_DIR_ENTRY> QDX_SERVER::lookupw(const std::u16string& path) const {
    return Hold<QDX_DIR_ENTRY>(Forward(&BASE_SERVER::lookupw, path));
}

StorageResult<QDX_DIR_ENTRY> QDX_SERVER::resolveAlias(std::vector<std::uint8_t>& record) const {
    return Hold<QDX_DIR_ENTRY>(Forward(&BASE_SERVER::resolveAlias, record));
}
