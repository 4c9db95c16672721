/*
 * Mounts a UDF volume by walking its descriptors, then hands out directory entries by block
 * number. Mounting starts with the ISO side, whose device does every sector read here, and goes on
 * to `Recognise`, which fills `info_`, the partition's bounds and the recording date. Until both
 * have succeeded, `checkValid` answers `kVolumeNotMounted`.
 */
#include "storage/disc/udf/udf_volume.h"

#include "core/util/afp_time.h"
#include "storage/disc/udf/udf_dir_entry.h"
#include "storage/udf/file_descriptors.h"

using namespace StorageErr;

namespace {

constexpr std::int64_t kMainSequenceSector = 32;

// Only this file system declares the bit, and the engine asks no volume for it.
constexpr std::uint32_t kUdfFeature = 0x10;

}  // namespace

UDF_VOLUME::UDF_VOLUME(rt_stream* source) : BASE_VOLUME(VT_UDF), iso_side_(source) {
    iso_side_.setQuiet(true);  // Its failures are traced as this volume's.
}

StorageStatus UDF_VOLUME::checkValid() const { return info_.mounted ? kNone : kVolumeNotMounted; }

std::uint32_t UDF_VOLUME::getVolumeFeatures() const { return kDiscFeature | kUdfFeature; }

StorageStatus UDF_VOLUME::mount() {
    if (info_.mounted) return kNone;
    if (const StorageStatus status = iso_side_.mount()) return setRetval(status);
    if (const StorageStatus status = Recognise()) return setRetval(status);
    // Set last, so that a mount that fails part-way leaves the volume invalid, whatever
    // `Recognise` had stored by then.
    info_.mounted = true;
    return kNone;
}

StorageStatus UDF_VOLUME::Recognise() {
    udf::PrimaryVolumeDesc primary;
    udf::ImplementUseVolumeDesc implementation_use;
    udf::PartitionDesc partition;
    udf::LogicalVolumeDesc logical_volume;
    udf::UnallocatedSpaceDesc unallocated_space;
    udf::TerminatingDesc terminator;
    udf::TaggedDescriptor* const sequence[] = {&primary,        &implementation_use, &partition,
                                               &logical_volume, &unallocated_space,  &terminator};
    // The array's order is the order on the disc, one descriptor to a sector: `primary` comes from
    // 32, `partition` from 34, `terminator` from 37. The first failure ends the mount.
    for (std::int64_t sector = kMainSequenceSector; udf::TaggedDescriptor * descriptor : sequence) {
        if (const StorageStatus status = ReadDescriptor(sector++, *descriptor)) return status;
    }
    partition_start_ = partition.starting_location;
    partition_length_ = partition.length;

    udf::FileSetDesc file_set;
    // `SectorOf` adds `partition_start_`, which therefore has to be stored before this: with a
    // start of 300, block 5 is sector 305.
    const std::int64_t file_set_sector = SectorOf(logical_volume.file_set_location.location.block);
    if (const StorageStatus status = ReadDescriptor(file_set_sector, file_set)) return status;

    const std::uint32_t root = file_set.root_directory_icb.location.block;
    info_.root = {.root_dirid = root, .root_parid = root};
    info_.access = kDiscAccess;
    info_.name = primary.volume_identifier.name.Utf8();
    recording_date_ = FileTimeToAFPTime(primary.recording_time.ToTime());
    info_.capacity = {.block_size = logical_volume.logical_block_size, .total_blocks = partition.length};
    return kNone;
}

StorageStatus UDF_VOLUME::ReadDescriptor(std::int64_t sector, udf::TaggedDescriptor& descriptor) const {
    SectorDevice::Sector bytes;
    if (const StorageStatus status = device().ReadSector(sector, bytes)) return status;
    return static_cast<StorageStatus>(descriptor.Read(bytes));
}

UDF_VOLUME::EntryResult UDF_VOLUME::getDirEntry(std::uint32_t id) {
    if (const StorageStatus status = Validate()) return status;
    const auto entry = std::make_shared<UDF_DIR_ENTRY>();
    // Only the root's parent is known here, and it is the root itself; for another entry `Fill`
    // gets none.
    const auto parent_id = id == info_.root.root_dirid ? std::optional(info_.root.root_parid) : std::nullopt;
    if (const StorageStatus status = entry->Fill(Shared(this), id, parent_id)) return setRetval(status);
    return {kNone, entry};
}
