#pragma once

#include <span>
#include <string>

#include "storage/fs/base/base_common.h"

/// One extended attribute of a file or folder.
class BASE_EXT_ATTR : public BASE_COMMON {
public:
    /// -1 for a type that the file system does not know.
    virtual StorageResult<std::int32_t> attrType() const { return NotImplemented("attrType"); }
    virtual StorageResult<std::uint8_t> attrSubtype() const { return NotImplemented("attrSubtype"); }
    /// The bytes that `read` has to give.
    virtual StorageResult<std::size_t> attrDataLength() const { return NotImplemented("attrDataLength"); }
    /// The name under which a program has stored the attribute.
    virtual StorageResult<std::string> getAttrID() const { return NotImplemented("getAttrID"); }
    /// Copies as much of the data as fits, from its start, and answers with the count.
    virtual StorageResult<std::size_t> read(std::span<std::uint8_t>) const { return NotImplemented("read"); }

protected:
    explicit BASE_EXT_ATTR(VOLUME_TYPE type) : BASE_COMMON(type, StorageSubKind::ExtAttr) {}
};
