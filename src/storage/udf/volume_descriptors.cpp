#include "storage/udf/volume_descriptors.h"

namespace udf {
namespace {

/// The part of an integrity descriptor's implementation use area that UDF defines.
constexpr std::size_t kStandardIntegrityUseSize = 46;

/// The other implementation that gives `layout_version` the meaning it has here.
constexpr std::string_view kCompatibleImplementation = "HP NSR File Format - MV";

}  // namespace

void PrimaryVolumeDesc::SetDefaults() {
    volume_identifier.name = EntityIdName("empty");
    interchange_level = maximum_interchange_level = kUnrestrictedLevel;
    character_set_list = maximum_character_set_list = kOnlyCS0;
    recording_time.SetFromTime(platform::Now());
    flags = kCommonVolumeSetIdentification;
}

void PrimaryVolumeDesc::Fields(FieldCodec& codec) {
    codec(sequence_number, descriptor_number, volume_identifier, volume_sequence_number,
          maximum_volume_sequence_number, interchange_level, maximum_interchange_level, character_set_list,
          maximum_character_set_list, volume_set_identifier, descriptor_character_set,
          explanatory_character_set, volume_abstract, volume_copyright_notice, application_identifier,
          recording_time, implementation_identifier, ZeroBytes{64}, predecessor_sequence_location, flags,
          ZeroBytes{22});
}

void OSTAVolumeDesc::Fields(FieldCodec& codec) {
    codec(sequence_number, kind, character_set, logical_volume_identifier, information,
          implementation_identifier, implementation_use);
}

void PartitionHdrDesc::Fields(FieldCodec& codec) {
    codec(unallocated_space_table, unallocated_space_bitmap, partition_integrity_table, freed_space_table,
          freed_space_bitmap, ZeroBytes{88});
}

void PartitionDesc::SetDefaults() {
    flags = kAllocated;
    contents.identifier = {"+NSR02"};
    access_type = Access::Rewritable;
}

void PartitionDesc::Fields(FieldCodec& codec) {
    codec(sequence_number, flags, partition_number, contents, contents_use, access_type, starting_location,
          length, implementation_identifier, implementation_use, ZeroBytes{156});
}

void LogicalVolumeDesc::Fields(FieldCodec& codec) {
    auto map_table_length = static_cast<std::uint32_t>(partition_maps.size() * PartitionMap::kSize);
    codec(sequence_number, descriptor_character_set, logical_volume_identifier, logical_block_size,
          domain_identifier, file_set_location, map_table_length);
    codec.CountOf<std::uint32_t>(partition_maps, PartitionMap::kSize);
    codec(implementation_identifier, implementation_use, integrity_sequence, partition_maps);
}

LogicalVolumeIntegrityDesc::LogicalVolumeIntegrityDesc(std::size_t partition_count, std::size_t extent_count)
    : TaggedDescriptor(TagIdentifier::LogicalVolumeIntegrity),
      free_space_table(partition_count),
      size_table(partition_count) {
    extents.Resize(extent_count, ADType::Long);
    SetDefaults();
}

void LogicalVolumeIntegrityDesc::SetDefaults() {
    recording_time.SetFromTime(platform::Now());
    integrity_type = Integrity::Open;
    implementation_identifier.layout_version = kLayoutWithoutExtents;
}

bool LogicalVolumeIntegrityDesc::RecordsExtents(const FieldCodec& codec) const {
    if (implementation_identifier.layout_version != kLayoutWithExtents) return false;
    const std::string writer = implementation_identifier.identifier.Text();
    return !codec.IsReading() || writer == ImplRegID::kThisImplementation ||
           writer == kCompatibleImplementation;
}

void LogicalVolumeIntegrityDesc::Fields(FieldCodec& codec) {
    codec(recording_time, integrity_type, next_integrity_extent, next_unique_id, ZeroBytes{24});
    codec.CountOf<std::uint32_t>(free_space_table);
    size_table.resize(free_space_table.size());

    const std::size_t extents_size = RecordsExtents(codec) ? sizeof(std::uint32_t) + extents.bytes.size() : 0;
    auto implementation_use_length = static_cast<std::uint32_t>(kStandardIntegrityUseSize + extents_size);
    codec(implementation_use_length, free_space_table, size_table, implementation_identifier, file_count,
          directory_count, minimum_read_revision, minimum_write_revision, maximum_write_revision);

    if (RecordsExtents(codec)) {
        codec.CountOf<std::uint32_t>(extents.bytes);
        codec(extents.bytes);
    } else if (codec.IsReading()) {
        extents.bytes.clear();
    }
}

}  // namespace udf
