#include "storage/udf/file_descriptors.h"

#include "core/util/arithmetic.h"

namespace udf {
namespace {

// The parts of an ICB tag's flag word.
constexpr std::uint16_t kDescriptorTypeMask = 0x0007;
constexpr std::uint16_t kIcbFlagsMask = 0x1FF8;

constexpr std::uint8_t kCharacteristicsMask = 0x0F;
constexpr std::size_t kFixedIdentifierPart = 38;
constexpr std::size_t kLongestIdentifier = 255;

}  // namespace

void FileSetDesc::SetDefaults() {
    recording_time.SetFromTime(platform::Now());
    interchange_level = maximum_interchange_level = kUnrestrictedLevel;
    character_set_list = maximum_character_set_list = kOnlyCS0;
}

void FileSetDesc::Fields(FieldCodec& codec) {
    codec(recording_time, interchange_level, maximum_interchange_level, character_set_list,
          maximum_character_set_list, file_set_number, descriptor_number, logical_volume_character_set,
          logical_volume_identifier, file_set_character_set, file_set_identifier, copyright_file_identifier,
          abstract_file_identifier, root_directory_icb, domain_identifier, next_extent, ZeroBytes{48});
}

void ICBTag::Code(FieldCodec& codec, ADType& descriptor_type) {
    if (codec.IsClearing()) return;
    auto word = static_cast<std::uint16_t>(
        (flags & kIcbFlagsMask) | (static_cast<std::uint16_t>(descriptor_type) & kDescriptorTypeMask));
    codec(prior_direct_entries, strategy_type, strategy_parameter, maximum_entries, ZeroBytes{1}, file_type,
          parent_location, word);
    flags = word & kIcbFlagsMask;
    descriptor_type = static_cast<ADType>(word & kDescriptorTypeMask);
}

FileEntry::FileEntry(std::size_t descriptor_count, ADType type) : TaggedDescriptor(TagIdentifier::FileEntry) {
    allocation_descriptors.Resize(descriptor_count, type);
    SetDefaults();
}

void FileEntry::Fields(FieldCodec& codec) {
    if (codec.IsClearing()) extended_attributes.clear();
    icb_tag.Code(codec, allocation_descriptors.type);
    codec(uid, gid, permissions, link_count, record_format, record_display_attributes, record_length,
          information_length, logical_blocks_recorded, access_time, modification_time, attribute_time,
          checkpoint, extended_attribute_icb, implementation_identifier, unique_id);
    codec.CountOf<std::uint32_t>(extended_attributes);
    codec.CountOf<std::uint32_t>(allocation_descriptors.bytes);
    codec(extended_attributes, allocation_descriptors.bytes);
}

DescriptorStatus FileEntry::SetExtendedAttributesLength(std::size_t block_size, std::size_t length) {
    extended_attributes.clear();
    if (length == 0) return kValid;
    if (Size() + length > block_size) return kDoesNotFitBlock;
    if (length % kRecordAlignment != 0) return kBadAttributeLength;
    extended_attributes.resize(length);
    return kValid;
}

DescriptorStatus FileEntry::SetAllocationDescriptors(std::size_t block_size, std::size_t count, ADType type) {
    allocation_descriptors.Resize(0, type);
    if (Size() + count * ADSize(type) > block_size) return kDoesNotFitBlock;
    allocation_descriptors.Resize(count, type);
    return kValid;
}

void IndirectEntry::Fields(FieldCodec& codec) {
    ADType descriptor_type = ADType::Short;
    icb_tag.Code(codec, descriptor_type);
    codec(indirect_icb);
}

FileIdentifierDesc::FileIdentifierDesc(const EntityIdName& name)
    : TaggedDescriptor(TagIdentifier::FileIdentifier) {
    SetDefaults();
    SetName(name);
}

void FileIdentifierDesc::SetName(const EntityIdName& name) {
    identifier_ = name.CutTo(kLongestIdentifier).Recorded();
}

void FileIdentifierDesc::Fields(FieldCodec& codec) {
    if (codec.IsClearing()) identifier_ = implementation_use = {};
    characteristics &= kCharacteristicsMask;
    codec(file_version, characteristics);
    codec.CountOf<std::uint8_t>(identifier_);
    codec(icb);
    codec.CountOf<std::uint16_t>(implementation_use);

    const std::size_t used = kFixedIdentifierPart + implementation_use.size() + identifier_.size();
    codec(implementation_use, identifier_, ZeroBytes{RoundUpToMultiple(used, kRecordAlignment) - used});
}

}  // namespace udf
