#pragma once

#include "storage/udf/volume_descriptors.h"

// The descriptors inside a partition (ECMA-167 4/14), with the fields of the standard in its order.
namespace udf {

struct FileSetDesc final : TaggedDescriptor {
    FileSetDesc() : TaggedDescriptor(TagIdentifier::FileSet) { SetDefaults(); }
    void SetDefaults() override;
    void Fields(FieldCodec& codec) override;

    TimeStamp recording_time;
    std::uint16_t interchange_level = 0;
    std::uint16_t maximum_interchange_level = 0;
    std::uint32_t character_set_list = 0;
    std::uint32_t maximum_character_set_list = 0;
    std::uint32_t file_set_number = 0;
    std::uint32_t descriptor_number = 0;
    CharSpec logical_volume_character_set;
    Dstring<128> logical_volume_identifier;
    CharSpec file_set_character_set;
    Dstring<32> file_set_identifier;
    Dstring<32> copyright_file_identifier;
    Dstring<32> abstract_file_identifier;
    long_ad root_directory_icb;
    DomainRegID domain_identifier;
    long_ad next_extent;
};

enum class FileType : std::uint8_t {
    Unspecified = 0,
    IndirectEntry = 3,
    Directory = 4,
    File = 5,
    ExtendedAttributes = 8,
};

/// What an entry of an information control block is.
struct ICBTag {
    static constexpr std::uint16_t kSingleEntryStrategy = 4;

    static constexpr std::uint16_t kNonRelocatable = 0x0010;
    static constexpr std::uint16_t kArchive = 0x0020;
    static constexpr std::uint16_t kContiguous = 0x0200;

    std::uint32_t prior_direct_entries = 0;
    std::uint16_t strategy_type = kSingleEntryStrategy;
    std::uint16_t strategy_parameter = 0;
    std::uint16_t maximum_entries = 1;
    FileType file_type = FileType::Unspecified;
    lb_addr parent_location;
    std::uint16_t flags = 0;  ///< Without the type of the allocation descriptors, which their table has.

    /// Clearing an entry leaves this tag as it is.
    void Code(FieldCodec& codec, ADType& descriptor_type);
};

/// A file or a directory: its attributes, and where its data lies.
struct FileEntry final : TaggedDescriptor {
    explicit FileEntry(std::size_t descriptor_count = 0, ADType type = ADType::Short);
    void SetDefaults() override { checkpoint = 1; }
    void Fields(FieldCodec& codec) override;

    // These make room. When they refuse, they leave none.
    DescriptorStatus SetExtendedAttributesLength(std::size_t block_size, std::size_t length);
    DescriptorStatus SetAllocationDescriptors(std::size_t block_size, std::size_t count, ADType type);

    ICBTag icb_tag;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::uint32_t permissions = 0;
    std::uint16_t link_count = 0;
    std::uint8_t record_format = 0;
    std::uint8_t record_display_attributes = 0;
    std::uint32_t record_length = 0;
    std::uint64_t information_length = 0;
    std::uint64_t logical_blocks_recorded = 0;
    TimeStamp access_time;
    TimeStamp modification_time;
    TimeStamp attribute_time;
    std::uint32_t checkpoint = 0;
    long_ad extended_attribute_icb;
    ImplRegID implementation_identifier;
    std::uint64_t unique_id = 0;
    Bytes extended_attributes;
    ADTable allocation_descriptors;
};

struct IndirectEntry final : TaggedDescriptor {
    IndirectEntry() : TaggedDescriptor(TagIdentifier::IndirectEntry) {
        icb_tag.file_type = FileType::IndirectEntry;
    }
    void Fields(FieldCodec& codec) override;

    ICBTag icb_tag;
    long_ad indirect_icb;
};

/// One name in a directory. The next one follows `Size()` bytes on.
struct FileIdentifierDesc final : TaggedDescriptor {
    static constexpr std::uint8_t kHidden = 0x01;
    static constexpr std::uint8_t kDirectory = 0x02;
    static constexpr std::uint8_t kDeleted = 0x04;
    static constexpr std::uint8_t kParent = 0x08;

    /// The entry for a directory's parent has no name.
    explicit FileIdentifierDesc(const EntityIdName& name = {});
    void SetDefaults() override { file_version = 1; }
    void Fields(FieldCodec& codec) override;

    /// Cuts the name to 254 characters of 8 bits or 127 of 16.
    void SetName(const EntityIdName& name);
    EntityIdName Name() const { return EntityIdName::FromRecorded(identifier_); }

    std::uint16_t file_version = 0;
    std::uint8_t characteristics = 0;
    long_ad icb;
    Bytes implementation_use;

private:
    Bytes identifier_;
};

/// Opens the extended attributes of a file. The locations count from its own first byte.
struct ExtendedAttrHeaderDesc final : TaggedDescriptor {
    static constexpr std::uint32_t kSize = 24;

    ExtendedAttrHeaderDesc() : TaggedDescriptor(TagIdentifier::ExtendedAttributeHeader) {}
    void Fields(FieldCodec& codec) override {
        codec(implementation_attributes_location, application_attributes_location);
    }

    std::uint32_t implementation_attributes_location = 0;
    std::uint32_t application_attributes_location = 0;
};

}  // namespace udf
