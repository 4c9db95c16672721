#pragma once

#include "storage/udf/allocation.h"
#include "storage/udf/entity_identifiers.h"
#include "storage/udf/tagged_descriptor.h"
#include "storage/udf/time_stamp.h"

// The descriptors of a volume (ECMA-167 3/10), with the fields of the standard in the standard's order.
namespace udf {

/// Interchange levels of a volume or a file set.
inline constexpr std::uint16_t kSingleVolumeLevel = 2;
inline constexpr std::uint16_t kUnrestrictedLevel = 3;

struct PrimaryVolumeDesc final : TaggedDescriptor {
    static constexpr std::uint16_t kCommonVolumeSetIdentification = 0x0001;

    PrimaryVolumeDesc() : TaggedDescriptor(TagIdentifier::PrimaryVolume) { SetDefaults(); }
    void SetDefaults() override;
    void Fields(FieldCodec& codec) override;

    std::uint32_t sequence_number = 0;
    std::uint32_t descriptor_number = 0;
    Dstring<32> volume_identifier;
    std::uint16_t volume_sequence_number = 0;
    std::uint16_t maximum_volume_sequence_number = 0;
    std::uint16_t interchange_level = 0;
    std::uint16_t maximum_interchange_level = 0;
    std::uint32_t character_set_list = 0;
    std::uint32_t maximum_character_set_list = 0;
    Dstring<128> volume_set_identifier;
    CharSpec descriptor_character_set;
    CharSpec explanatory_character_set;
    extent_ad volume_abstract;
    extent_ad volume_copyright_notice;
    RegID application_identifier;
    TimeStamp recording_time;
    ImplRegID implementation_identifier;
    std::uint32_t predecessor_sequence_location = 0;
    std::uint16_t flags = 0;
};

struct AnchorVolumeDesc final : TaggedDescriptor {
    AnchorVolumeDesc() : TaggedDescriptor(TagIdentifier::AnchorVolumePointer) {}
    void Fields(FieldCodec& codec) override { codec(main_sequence, reserve_sequence, ZeroBytes{480}); }

    extent_ad main_sequence;
    extent_ad reserve_sequence;
};

/// An implementation use descriptor of any implementation.
struct ImplementUseVolumeDesc final : TaggedDescriptor {
    ImplementUseVolumeDesc() : TaggedDescriptor(TagIdentifier::ImplementationUseVolume) {}
    void Fields(FieldCodec& codec) override {
        codec(sequence_number, implementation_identifier, implementation_use);
    }

    std::uint32_t sequence_number = 0;
    ImplRegID implementation_identifier;
    std::array<std::uint8_t, 460> implementation_use{};
};

/// The implementation use descriptor that UDF requires: the logical volume information (UDF 2.2.7).
struct OSTAVolumeDesc final : TaggedDescriptor {
    OSTAVolumeDesc() : TaggedDescriptor(TagIdentifier::ImplementationUseVolume) { SetDefaults(); }
    void SetDefaults() override { kind.identifier = {"*UDF LV Info"}; }
    void Fields(FieldCodec& codec) override;

    std::uint32_t sequence_number = 0;
    OSTARegID kind;
    CharSpec character_set;
    Dstring<128> logical_volume_identifier;
    std::array<Dstring<36>, 3> information;
    ImplRegID implementation_identifier;
    std::array<std::uint8_t, 128> implementation_use{};
};

/// Where a partition keeps account of its space (ECMA-167 4/14.3).
struct PartitionHdrDesc {
    short_ad unallocated_space_table;
    short_ad unallocated_space_bitmap;
    short_ad partition_integrity_table;
    short_ad freed_space_table;
    short_ad freed_space_bitmap;

    void Fields(FieldCodec& codec);
};

struct PartitionDesc final : TaggedDescriptor {
    enum class Access : std::uint32_t { Unspecified, ReadOnly, WriteOnce, Rewritable, Overwritable };
    static constexpr std::uint16_t kAllocated = 0x0001;

    PartitionDesc() : TaggedDescriptor(TagIdentifier::Partition) { SetDefaults(); }
    void SetDefaults() override;
    void Fields(FieldCodec& codec) override;

    std::uint32_t sequence_number = 0;
    std::uint16_t flags = 0;
    std::uint16_t partition_number = 0;
    RegID contents;
    PartitionHdrDesc contents_use;
    Access access_type = Access::Unspecified;
    std::uint32_t starting_location = 0;
    std::uint32_t length = 0;  ///< Sectors.
    ImplRegID implementation_identifier;
    std::array<std::uint8_t, 128> implementation_use{};
};

/// A partition map of type 1, the only one of UDF 1.02.
struct PartitionMap {
    static constexpr std::uint8_t kSize = 6;

    std::uint8_t type = 1;
    std::uint8_t length = kSize;
    std::uint16_t volume_sequence_number = 0;
    std::uint16_t partition_number = 0;

    void SetDefaults() { *this = {}; }
    void Fields(FieldCodec& codec) { codec(type, length, volume_sequence_number, partition_number); }
};

using PartMapTable = std::vector<PartitionMap>;
using Uint32Table = std::vector<std::uint32_t>;

struct LogicalVolumeDesc final : TaggedDescriptor {
    explicit LogicalVolumeDesc(std::size_t map_count = 1)
        : TaggedDescriptor(TagIdentifier::LogicalVolume), partition_maps(map_count) {}
    void Fields(FieldCodec& codec) override;

    std::uint32_t sequence_number = 0;
    CharSpec descriptor_character_set;
    Dstring<128> logical_volume_identifier;
    std::uint32_t logical_block_size = 0;
    DomainRegID domain_identifier;
    long_ad file_set_location;  ///< The contents use field (UDF 2.2.4.4).
    ImplRegID implementation_identifier;
    std::array<std::uint8_t, 128> implementation_use{};
    extent_ad integrity_sequence;
    PartMapTable partition_maps;
};

/// The extents of free space that may follow the count are neither read nor written.
struct UnallocatedSpaceDesc final : TaggedDescriptor {
    /// Enough for the fields; the default is the 512 bytes of the other volume descriptors.
    static constexpr std::size_t kSizeWithoutExtents = 24;

    UnallocatedSpaceDesc() : TaggedDescriptor(TagIdentifier::UnallocatedSpace) { SetSize(512); }
    void Fields(FieldCodec& codec) override { codec(sequence_number, extent_count); }

    std::uint32_t sequence_number = 0;
    std::uint32_t extent_count = 0;
};

struct TerminatingDesc final : TaggedDescriptor {
    TerminatingDesc() : TaggedDescriptor(TagIdentifier::Terminating) {}
    void Fields(FieldCodec& codec) override { codec(ZeroBytes{496}); }
};

/// With the implementation use area of UDF 2.2.6.
struct LogicalVolumeIntegrityDesc final : TaggedDescriptor {
    enum class Integrity : std::uint32_t { Open, Closed };

    // Values of the implementation identifier's `layout_version`.
    static constexpr std::uint8_t kLayoutWithExtents = 0;
    static constexpr std::uint8_t kLayoutWithoutExtents = 1;

    explicit LogicalVolumeIntegrityDesc(std::size_t partition_count = 1, std::size_t extent_count = 0);
    void SetDefaults() override;
    void Fields(FieldCodec& codec) override;

    TimeStamp recording_time;
    Integrity integrity_type = Integrity::Open;
    extent_ad next_integrity_extent;
    std::uint64_t next_unique_id = 0;
    Uint32Table free_space_table;  ///< Blocks, for each partition.
    Uint32Table size_table;        ///< As many entries as the other.
    ImplRegID implementation_identifier;
    std::uint32_t file_count = 0;
    std::uint32_t directory_count = 0;
    std::uint16_t minimum_read_revision = 0;
    std::uint16_t minimum_write_revision = 0;
    std::uint16_t maximum_write_revision = 0;
    ADTable extents;  ///< Recorded only in `kLayoutWithExtents`.

private:
    bool RecordsExtents(const FieldCodec& codec) const;
};

}  // namespace udf
