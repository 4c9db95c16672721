#pragma once

#include "storage/disc/disc_file_channel.h"
#include "storage/disc/udf/udf_extents.h"

/// A file of a UDF volume. No transfer is raw, and none runs past the end.
class UDF_FILE_CHANNEL final : public DiscFileChannel {
public:
    UDF_FILE_CHANNEL(ref_ptr<BASE_VOLUME> volume, std::uint32_t entry_id, std::uint32_t mode,
                     const UdfExtents& data)
        : DiscFileChannel(VT_DVD_HFS_FILE, std::move(volume), entry_id, mode, data.Size()), data_(data) {}

private:
    StorageStatus ReadHere(std::span<std::uint8_t> buffer, bool) override {
        return data_.Read(position_, buffer);
    }
    StorageStatus WriteHere(std::span<const std::uint8_t> data, bool) override {
        return data_.Write(position_, data);
    }

    UdfExtents data_;
};
