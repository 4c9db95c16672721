#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "storage/iso9660/both_endian.h"

namespace iso9660 {

/// When a file was recorded (ECMA-119 9.1.5).
struct RecordingDate : BSPMolecule<RecordingDate, 7> {
    BSPAtom<8> years_since_1900;
    BSPAtom<8> month;
    BSPAtom<8> day;
    BSPAtom<8> hour;
    BSPAtom<8> minute;
    BSPAtom<8> second;
    BSPAtom<8, std::int8_t> utc_offset;  ///< In quarter hours.

    /// A time in UTC; a year outside the field's reach is its first or last.
    static RecordingDate At(const platform::CalendarTime& utc);
};

/// A directory record up to its identifier, as it is recorded (ECMA-119 9.1). The identifier, a padding byte
/// that makes the length even, and the system use follow.
struct DirectoryRecordFields : BSPMolecule<DirectoryRecordFields, 33> {
    BSPAtom<8> length;  ///< Of the whole record.
    BSPAtom<8> extended_attribute_length;
    BothEndian<32> extent;
    BothEndian<32> data_length;
    RecordingDate date;
    BSPAtom<8> flags;           ///< `kDirectoryFlag` among them.
    BSPAtom<8> file_unit_size;  ///< With the gap, 0 for a file that is not interleaved.
    BSPAtom<8> interleave_gap;
    BothEndian<16> volume_sequence_number;
    BSPAtom<8> identifier_length;
};

/// The system use of a directory record on a CD-ROM XA disc, which the "XA" signature marks (CD-ROM XA 4.3).
/// Its numbers are big-endian.
struct XaSystemUse : BSPMolecule<XaSystemUse, 14> {
    BSPAtom<16> owner_group;
    BSPAtom<16> owner_user;
    BSPAtom<16> attributes;  ///< Permissions and the kind of file: Form 1, Form 2, a directory.
    BSPText<2> signature = "XA";
    BSPAtom<8> file_number;  ///< The one in the subheaders of the file's sectors.
    BSP_RESERVED_BYTES(5);
};

/// A directory record whole (ECMA-119 9.1): the fixed fields, the identifier as it is recorded, and the
/// system use, which is the XA field when it has one, followed by any other bytes. The padding after the
/// identifier is implied.
struct DirectoryRecord {
    /// The bytes before the identifier.
    static constexpr std::size_t kFixedSize = DirectoryRecordFields::kSize;

    /// The length of a record of these sizes.
    static std::size_t LengthOf(std::size_t identifier_size, std::size_t system_use_size);

    /// The record that `bytes` begin with. Nothing if its length reaches beyond them or cannot hold its
    /// identifier. System use that begins with the XA signature is read as the XA field.
    static std::optional<DirectoryRecord> Parse(std::span<const std::uint8_t> bytes);
    /// The record of a file or folder on the only volume of its set, without system use, laid out.
    static DirectoryRecord Of(std::string identifier, std::uint32_t extent, std::uint32_t data_length,
                              const RecordingDate& date, bool directory);
    /// The fixed fields of a record whose identifier follows elsewhere, as in a volume descriptor.
    static DirectoryRecord FromFields(const DirectoryRecordFields& fields, std::string identifier);

    /// Fills in the length and the identifier's length from the parts, and answers the offset after the
    /// record, were it to begin at `offset`.
    std::uint32_t Layout(std::uint32_t offset = 0);
    std::uint32_t EndOffset(std::uint32_t offset = 0) const;
    /// The bytes of the record; `Layout` comes first.
    void AppendTo(std::vector<std::uint8_t>& bytes) const;

    bool IsDirectory() const;
    /// Seconds from 1 January 2000 to the recorded time, whatever its zone.
    std::int32_t SecondsSince2000() const;

    DirectoryRecordFields fields;
    std::string identifier;  ///< The bytes as they are recorded.
    std::optional<XaSystemUse> xa;
    std::string system_use;  ///< After the XA field, if there is one.
};

/// Where a record of `length` bytes begins that is to follow `offset` bytes of its directory: none crosses
/// a sector boundary (ECMA-119 6.8.1.1).
std::size_t RecordOffset(std::size_t offset, std::size_t length);

/// The extent of a directory: its records in order, each at its `RecordOffset` after the one before, laid
/// out, and zeros to the end of the last sector.
std::vector<std::uint8_t> DirectoryBytes(std::span<DirectoryRecord> records);

}  // namespace iso9660
