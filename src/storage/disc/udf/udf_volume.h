#pragma once

#include "storage/iso9660/dvd_volume.h"

namespace udf {
class TaggedDescriptor;
}

/// The UDF side of a bridge disc, which has one partition and its volume descriptors at fixed sectors. The
/// ISO 9660 side has to be there too: it tells how the sectors are framed.
///
/// An entry's identifier is the block of its file entry. Besides the storage layer's statuses, operations
/// answer with the `udf::DescriptorStatus` of a damaged descriptor.
class UDF_VOLUME final : public BASE_VOLUME {
public:
    explicit UDF_VOLUME(rt_stream* source);

    StorageStatus checkValid() const override;
    std::uint32_t getVolumeFeatures() const override;

    StorageStatus mount() override;
    /// The volume stays mounted for as long as it lives.
    StorageStatus unmount() const { return Validate(); }

    EntryResult getDirEntry(std::uint32_t id) override;

    /// When the volume was recorded, in seconds since local midnight of 1 January 2000. It was made and last
    /// changed at once.
    StorageResult<std::int32_t> getCreationDate() const { return AnswerIfValid(recording_date_); }
    StorageResult<std::int32_t> getModifiedDate() const { return AnswerIfValid(recording_date_); }

    StorageResult<SectorFraming> getSectorInfo() const override { return AnswerIfValid(device().Framing()); }
    StorageResult<std::uint32_t> GetPartitionStart() const override {
        return AnswerIfValid(partition_start_);
    }
    StorageResult<std::uint32_t> GetPartitionSize() const override {
        return AnswerIfValid(partition_length_);
    }

    const SectorDevice& device() const { return iso_side_.device(); }
    /// The sector that holds a block of the partition.
    std::int64_t SectorOf(std::uint32_t block) const { return std::int64_t{partition_start_} + block; }
    StorageStatus ReadDescriptor(std::int64_t sector, udf::TaggedDescriptor& descriptor) const;

private:
    StorageStatus Recognise();

    DVD_VOLUME iso_side_;
    std::uint32_t partition_start_ = 0;
    std::uint32_t partition_length_ = 0;
    std::int32_t recording_date_ = 0;
};
