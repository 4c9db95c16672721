#include "storage/disc/udf/udf_extents.h"

#include <algorithm>

#include "storage/disc/udf/udf_volume.h"
#include "storage/udf/file_descriptors.h"

using namespace StorageErr;

StorageResult<UdfExtents> UdfExtents::Of(const udf::FileEntry& entry, const UDF_VOLUME& volume) {
    using enum udf::ExtentLength::Type;
    if (entry.allocation_descriptors.type != udf::ADType::Short) return kNotImplemented;

    UdfExtents data;
    data.device_ = &volume.device();
    std::uint64_t missing = entry.information_length;
    for (const udf::short_ad& descriptor : entry.allocation_descriptors.Get<udf::short_ad>()) {
        if (missing == 0) break;
        if (descriptor.length.type == NextDescriptors) return kNotImplemented;

        Extent& extent = data.extents_.emplace_back();
        if (descriptor.length.type == Recorded)
            extent.position = volume.SectorOf(descriptor.position) * kSectorSize;
        extent.length = std::min<std::uint64_t>(descriptor.length.bytes, missing);
        data.size_ += extent.length;
        missing -= extent.length;
    }
    if (missing > 0) return kEntityGarbled;
    return data;
}

template <typename Byte, typename Transfer>
StorageStatus UdfExtents::ForEachPiece(std::int64_t offset, std::span<Byte> bytes, Transfer transfer) const {
    for (const Extent& extent : extents_) {
        if (offset >= extent.length) {
            offset -= extent.length;
            continue;
        }
        const auto piece = bytes.first(std::min<std::size_t>(bytes.size(), extent.length - offset));
        const auto position = extent.position ? std::optional(*extent.position + offset) : std::nullopt;
        if (const StorageStatus status = transfer(position, piece)) return status;
        bytes = bytes.subspan(piece.size());
        if (bytes.empty()) return kNone;
        offset = 0;
    }
    return kEndOfData;
}

StorageStatus UdfExtents::Read(std::int64_t offset, std::span<std::uint8_t> buffer) const {
    return ForEachPiece(offset, buffer, [&](std::optional<std::int64_t> position, auto piece) {
        if (position) return device_->Read(*position, piece);
        std::ranges::fill(piece, 0);
        return kNone;
    });
}

StorageStatus UdfExtents::Write(std::int64_t offset, std::span<const std::uint8_t> data) const {
    return ForEachPiece(offset, data, [&](std::optional<std::int64_t> position, auto piece) {
        return position ? device_->Write(*position, piece) : kNotWritable;
    });
}
