/*
 * Writes the descriptors by which a reader finds the UDF partition: two sequences with the same
 * content, the integrity sequence and the anchor that points to the first two. What several
 * descriptors must agree on is worked out once, in a Volume, and handed to a small builder for
 * each descriptor. Since output only pads forward, the sequences are written in ascending order of
 * their fixed sectors. The partition must have been placed and the total sector count settled
 * beforehand.
 */
#include "dvd/udf/udf_volume.h"

#include "core/util/string_printf.h"
#include "core/util/unicode.h"
#include "dvd/udf/image_layout.h"
#include "dvd/udf/image_output.h"
#include "storage/udf/volume_descriptors.h"

namespace {

using namespace udf;

// Each extent is a length and a first sector: the main sequence has sectors 32 to 47, the reserve
// 48 to 63 and the integrity sequence 64 and 65. Five descriptors and a terminator use 6 of the 16
// sectors, and the integrity descriptor with its terminator fills both of its own.
constexpr extent_ad kMainSequence{16 * kSectorSize, 32};
constexpr extent_ad kReserveSequence{16 * kSectorSize, 48};
constexpr extent_ad kIntegritySequence{2 * kSectorSize, 64};

/// What several of the descriptors say.
struct Volume {
    std::u16string name;
    // Starts with the time as eight hexadecimal digits, which the cast to 32 bits keeps from
    // growing longer, and ends in the volume's name.
    std::u16string set_name;
    TimeStamp recording_time;
    std::uint32_t partition_start;
    std::uint32_t partition_length;
};

Volume DescribeVolume(const ImageLayout& layout) {
    const std::u16string name = layout.root.GetVolumeParams().GetVolumeId();
    // UDF wants the first 16 characters of a set's name to be unique, and the first 8 to be a time.
    const std::string unique = StringPrintf("%08x%8s", static_cast<std::uint32_t>(platform::Now()), "");
    const std::uint32_t start = layout.udf->PartitionStart();
    // The same sector to which WriteTail pads before it writes the second anchor. The partition
    // stops just short of it: with 10,000 sectors in all and a start at 270, the anchor is at 9999
    // and the length is 9729.
    const std::uint32_t closing_anchor = layout.total_sectors - 1;
    return {name, unicode::ConvertByteToWide(unique) + name, RecordingTimeOf(layout.root), start,
            closing_anchor - start};
}

PrimaryVolumeDesc Primary(const Volume& volume) {
    PrimaryVolumeDesc primary;
    primary.volume_identifier.name = {volume.name};
    primary.volume_sequence_number = primary.maximum_volume_sequence_number = kOnlyVolume;
    primary.interchange_level = primary.maximum_interchange_level = kSingleVolumeLevel;
    primary.volume_set_identifier.name = {volume.set_name};
    primary.recording_time = volume.recording_time;
    primary.flags = 0;
    return primary;
}

OSTAVolumeDesc LogicalVolumeInformation(const Volume& volume) {
    OSTAVolumeDesc information;
    information.logical_volume_identifier.name = {volume.name};
    return information;
}

PartitionDesc Partition(const Volume& volume) {
    PartitionDesc partition;
    partition.contents.flags = RegID::kProtected;
    partition.access_type = PartitionDesc::Access::ReadOnly;
    partition.starting_location = volume.partition_start;
    partition.length = volume.partition_length;
    return partition;
}

LogicalVolumeDesc LogicalVolume(const Volume& volume) {
    LogicalVolumeDesc logical;
    logical.logical_volume_identifier.name = {volume.name};
    logical.logical_block_size = kSectorSize;
    logical.domain_identifier.SetWriteProtect(DomainRegID::WriteProtect::Both);
    // The file set descriptor and its terminator open the partition, so this extent covers two
    // blocks.
    logical.file_set_location.length.bytes = UdfFileSet::kDescriptorBlocks * kSectorSize;
    logical.partition_maps.front().volume_sequence_number = kOnlyVolume;
    // Must be the extent where WriteUdfVolumeStructures puts the integrity descriptor, since
    // readers follow this reference to it.
    logical.integrity_sequence = kIntegritySequence;
    return logical;
}

UnallocatedSpaceDesc NoFreeSpace() {
    UnallocatedSpaceDesc space;
    space.SetSize(UnallocatedSpaceDesc::kSizeWithoutExtents);
    return space;
}

LogicalVolumeIntegrityDesc Integrity(const Volume& volume, const UdfFileSet& file_set) {
    LogicalVolumeIntegrityDesc integrity;
    integrity.recording_time = volume.recording_time;
    integrity.integrity_type = LogicalVolumeIntegrityDesc::Integrity::Closed;
    // The counts and the next identifier are settled when the file set is constructed, so they can
    // be recorded here before the file set itself is written.
    integrity.next_unique_id = file_set.NextUniqueId();
    integrity.size_table.front() = volume.partition_length;
    integrity.file_count = file_set.FileCount();
    integrity.directory_count = file_set.DirectoryCount();
    integrity.minimum_read_revision = kUdfRevision;
    integrity.minimum_write_revision = integrity.maximum_write_revision = kUdfRevision;
    return integrity;
}

/// Writes the descriptors, numbering those that have a number, and a terminator.
void WriteSequence(ImageOutput& output, extent_ad extent, auto... descriptors) {
    // Numbering restarts at 0 with each call, so the main and reserve sequences carry the same
    // numbers.
    output.PadUpTo(extent.location);
    std::uint32_t number = 0;
    // Takes the descriptor by value because it sets the number in its own copy. A type without the
    // member skips that step at compile time.
    const auto write = [&](auto descriptor) {
        if constexpr (requires { descriptor.sequence_number; }) descriptor.sequence_number = number++;
        output.WriteDescriptor(descriptor);
    };
    (write(descriptors), ...);
    write(TerminatingDesc());
}

}  // namespace

void WriteUdfVolumeStructures(const ImageLayout& layout, ImageOutput& output) {
    // Both sequences are built from this one value, so they cannot differ in their recording time
    // or set name.
    const Volume volume = DescribeVolume(layout);
    for (const extent_ad extent : {kMainSequence, kReserveSequence}) {
        WriteSequence(output, extent, Primary(volume), LogicalVolumeInformation(volume), Partition(volume),
                      LogicalVolume(volume), NoFreeSpace());
    }
    WriteSequence(output, kIntegritySequence, Integrity(volume, *layout.udf));
    output.PadUpTo(kUdfAnchorSector);
    WriteUdfAnchor(output);
}

// Used for sector 256 and again for the last sector of the image, so both anchors lead to the same
// two sequences.
void WriteUdfAnchor(ImageOutput& output) {
    AnchorVolumeDesc anchor;
    anchor.main_sequence = kMainSequence;
    anchor.reserve_sequence = kReserveSequence;
    output.WriteDescriptor(anchor);
}
