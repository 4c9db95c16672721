#pragma once

#include <optional>
#include <span>
#include <vector>

#include "storage/fs/storage_result.h"

class SectorDevice;
class UDF_VOLUME;

namespace udf {
struct FileEntry;
}

/// The data of a UDF file or directory, as one run of bytes over its extents. It borrows the volume.
class UdfExtents {
public:
    /// `kNotImplemented` unless the entry itself lists all extents as `short_ad`s, and `kEntityGarbled` if
    /// they hold less than its length.
    static StorageResult<UdfExtents> Of(const udf::FileEntry& entry, const UDF_VOLUME& volume);

    std::int64_t Size() const { return size_; }

    /// What was never recorded reads as zeros. Both answer `kEndOfData` for bytes beyond the size.
    StorageStatus Read(std::int64_t offset, std::span<std::uint8_t> buffer) const;
    StorageStatus Write(std::int64_t offset, std::span<const std::uint8_t> data) const;

private:
    struct Extent {
        std::optional<std::int64_t> position;  ///< On the device, if the extent is recorded.
        std::int64_t length = 0;
    };

    template <typename Byte, typename Transfer>
    StorageStatus ForEachPiece(std::int64_t offset, std::span<Byte> bytes, Transfer transfer) const;

    const SectorDevice* device_ = nullptr;
    std::vector<Extent> extents_;
    std::int64_t size_ = 0;
};
