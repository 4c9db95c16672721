#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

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

/// What a directory says about one file or folder (ECMA-119 9.1).
struct DirectoryRecord {
    /// The bytes before the identifier.
    static constexpr std::size_t kFixedSize = DirectoryRecordFields::kSize;

    /// The record that `bytes` begin with. Nothing if it reaches beyond them or cannot hold its identifier.
    static std::optional<DirectoryRecord> Parse(std::span<const std::uint8_t> bytes);
    /// All but the identifier.
    static DirectoryRecord FromFixedPart(std::span<const std::uint8_t, kFixedSize> bytes);

    std::uint8_t length = 0;  ///< Of the record itself.
    std::uint32_t extent = 0;
    std::uint32_t data_length = 0;
    std::int32_t date = 0;  ///< Seconds from 1 January 2000 to the recorded time, whatever its zone.
    bool is_directory = false;
    std::uint8_t identifier_length = 0;
    std::string identifier{};  ///< The bytes as they are recorded.
};

}  // namespace iso9660
