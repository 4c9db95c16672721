#pragma once

#include <array>

#include "core/util/sector.h"
#include "storage/iso9660/directory_record.h"
#include "storage/iso9660/format.h"

namespace iso9660 {

/// What every volume descriptor begins with (ECMA-119 8.1). The terminator, and the descriptors by which
/// the extended area announces UDF, have nothing else but zeros.
struct DescriptorHeader : BSPMolecule<DescriptorHeader, 7> {
    BSPAtom<8, DescriptorType> type;
    BSPText<5> standard_identifier = kStandardIdentifier;
    BSPAtom<8> version = kDescriptorVersion;
};

/// A date and time of a volume descriptor (ECMA-119 8.4.26.1): "YYYYMMDDHHMMSSCC" and the zone. All
/// digits zero, and zone 0, say that there is none.
struct VolumeDate : BSPMolecule<VolumeDate, 17> {
    BSPText<16, '0'> digits;
    BSPAtom<8, std::int8_t> utc_offset;  ///< In quarter hours.

    /// A time in UTC, to the second; the year's last four digits.
    static VolumeDate At(const platform::CalendarTime& utc);
};

/// The record of the root directory inside a volume descriptor: no system use, and its identifier 0.
struct RootDirectoryRecord : BSPMolecule<RootDirectoryRecord, 34> {
    DirectoryRecordFields fields;
    BSPAtom<8> identifier;
};

/// Where the two path tables lie, each with its optional copy (0 for none).
struct PathTableLocations : BSPMolecule<PathTableLocations, 16> {
    LittleEndian<32> little_endian;
    LittleEndian<32> optional_little_endian;
    BigEndian<32> big_endian;
    BigEndian<32> optional_big_endian;
};

/// A primary or supplementary volume descriptor (ECMA-119 8.4 and 8.5), which differ in their flags, their
/// escape sequences and what their texts may hold. Texts are filled out with spaces; Joliet's 16-bit texts
/// are given whole, with their zeros.
struct VolumeDescriptorFields : BSPMolecule<VolumeDescriptorFields, kSectorSize> {
    DescriptorHeader header;
    BSPAtom<8> volume_flags;  ///< Unused in the primary descriptor.
    BSPText<32, ' '> system_identifier;
    BSPText<32, ' '> volume_identifier;
    BSPText<8> unused_2;
    BothEndian<32> volume_space_size;  ///< In logical blocks.
    BSPText<32> escape_sequences;      ///< Unused in the primary descriptor.
    BothEndian<16> volume_set_size;
    BothEndian<16> volume_sequence_number;
    BothEndian<16> logical_block_size;
    BothEndian<32> path_table_size;  ///< In bytes, of one copy.
    PathTableLocations path_tables;
    RootDirectoryRecord root;
    BSPText<128, ' '> volume_set_identifier;
    BSPText<128, ' '> publisher_identifier;
    BSPText<128, ' '> data_preparer_identifier;
    BSPText<128, ' '> application_identifier;
    BSPText<37, ' '> copyright_file_identifier;
    BSPText<37, ' '> abstract_file_identifier;
    BSPText<37, ' '> bibliographic_file_identifier;
    VolumeDate creation_date;
    VolumeDate modification_date;
    VolumeDate expiration_date;
    VolumeDate effective_date;
    BSPAtom<8> file_structure_version = kFileStructureVersion;
    BSPText<1> reserved_1;
    BSPText<512> application_use;
    BSPText<653> reserved_2;
};

/// A sector read as a primary or supplementary volume descriptor.
struct VolumeDescriptor {
    static VolumeDescriptor FromBytes(std::span<const std::uint8_t, kSectorSize> bytes) {
        return {VolumeDescriptorFields::FromBytes(bytes)};
    }

    bool HasStandardIdentifier() const;
    bool IsTerminator() const;
    bool DeclaresJoliet() const;

    /// The bytes as they are recorded, padding included.
    std::string_view VolumeIdentifier() const;
    std::uint32_t VolumeBlocks() const { return fields.volume_space_size.Get(); }
    std::uint16_t BlockSize() const { return static_cast<std::uint16_t>(fields.logical_block_size.Get()); }
    std::uint32_t PathTableSize() const { return fields.path_table_size.Get(); }
    /// Of the big-endian table.
    std::uint32_t PathTableSector() const { return fields.path_tables.big_endian.Get(); }
    DirectoryRecord RootRecord() const;

    /// Writes a line to the diagnostic output for each field that breaks the standard. Many discs have some,
    /// and can be read all the same.
    void PrintFindings(DescriptorType expected) const;

    VolumeDescriptorFields fields;
};

}  // namespace iso9660
