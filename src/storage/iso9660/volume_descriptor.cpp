/*
 * Interprets a sector that has been read as a volume descriptor: what kind it is, whether it
 * announces Joliet, and where its root directory lies. The answers come straight from the fields
 * and change nothing. PrintFindings compares the fields with what is expected and only prints, so
 * a descriptor with findings stays usable.
 */
#include "storage/iso9660/volume_descriptor.h"

#include <algorithm>
#include <cstdio>

#include "core/errors/trace.h"

namespace iso9660 {
namespace {

/// Prints what is wrong with the fields of one descriptor.
struct Findings {
    void Expect(bool holds, const char* finding, const char* field = "") const {
        // The parts are joined without a separator, so a finding that follows a field name needs
        // its own leading space. A wrong little-endian half in a supplementary descriptor prints
        // as "SVD volumeSetSizeLE is bad".
        if (!holds) DebugPrintf("%s%s%s\n", prefix, field, finding);
    }

    template <std::size_t Length>
    void ExpectZeros(const BSPText<Length>& text, const char* name) const {
        for (std::size_t i = 0; i < Length; ++i) {
            if (text.characters[i] != 0) DebugPrintf("%s%s[%zu] is not zero\n", prefix, name, i);
        }
    }

    // Each half is compared with the value by itself, so a line tells which of the two is wrong,
    // and a field can give two lines.
    void ExpectValue(const BothEndian<16>& number, std::uint16_t value, const char* name) const {
        Expect(number.little_endian.Get() == value, "LE is bad", name);
        Expect(number.big_endian.Get() == value, "BE is bad", name);
    }

    void ExpectEqualHalves(const BothEndian<32>& number, const char* name) const {
        Expect(number.HalvesAgree(), " LE and BE do not match", name);
    }

    const char* prefix;
};

}  // namespace

VolumeDate VolumeDate::At(const platform::CalendarTime& utc) {
    constexpr int kYears = 10000;
    char text[64];
    // The widths add up to 16 digits, with the hundredths fixed at 00: 7:08:09 on 5 March 2024
    // gives "2024030507080900". The widths are minimums, so the parts must be in their calendar
    // ranges to keep that length.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d00", utc.year % kYears, utc.month, utc.day,
                  utc.hour, utc.minute, utc.second);
    return {.digits = std::string_view(text)};
}

bool VolumeDescriptor::HasStandardIdentifier() const {
    return fields.header.standard_identifier.View() == kStandardIdentifier;
}

bool VolumeDescriptor::IsTerminator() const {
    // The type alone does not make a terminator; the identifier and the version have to fit too.
    return fields.header.type == DescriptorType::Terminator && HasStandardIdentifier() &&
           fields.header.version == kDescriptorVersion;
}

bool VolumeDescriptor::DeclaresJoliet() const {
    // The view spans the whole field, zeros included, so a sequence is found wherever it stands in
    // the 32 bytes. Any of the three levels is enough.
    const std::string_view escapes(fields.escape_sequences.characters.data(),
                                   fields.escape_sequences.characters.size());
    return std::ranges::any_of(std::array{kUcs2Level1Escape, kUcs2Level2Escape, kUcs2Level3Escape},
                               [&](std::string_view escape) { return escapes.find(escape) != escapes.npos; });
}

std::string_view VolumeDescriptor::VolumeIdentifier() const {
    return {fields.volume_identifier.characters.data(), fields.volume_identifier.characters.size()};
}

DirectoryRecord VolumeDescriptor::RootRecord() const {
    // The identifier lies behind the common fields and is passed separately. For a root of
    // identifier 0 this makes a string of one zero byte, not an empty one.
    return DirectoryRecord::FromFields(fields.root.fields,
                                       std::string(1, static_cast<char>(fields.root.identifier.Get32())));
}

void VolumeDescriptor::PrintFindings(DescriptorType expected) const {
    // Any type other than Primary is judged as a supplementary descriptor.
    const bool primary = expected == DescriptorType::Primary;
    const Findings findings{primary ? "" : "SVD "};
    findings.Expect(fields.header.type == expected, "volumeDescriptorType is bad");
    findings.Expect(HasStandardIdentifier(), "standardIdentifier is bad");
    findings.Expect(fields.header.version == kDescriptorVersion, "volumeDescriptorVersion is bad");
    findings.Expect(fields.volume_flags == 0, " is not zero", primary ? "unusedField1" : "volumeFlags");
    findings.ExpectZeros(fields.unused_2, "unusedField2");
    findings.ExpectEqualHalves(fields.volume_space_size, "volumeSpaceSize");
    // A supplementary descriptor uses these same bytes for its escape sequences, so zeros are
    // expected only in a primary one.
    if (primary) findings.ExpectZeros(fields.escape_sequences, "unusedField3");
    findings.ExpectValue(fields.volume_set_size, 1, "volumeSetSize");
    findings.ExpectValue(fields.volume_sequence_number, 1, "volumeSequenceNumber");
    findings.ExpectValue(fields.logical_block_size, kSectorSize, "logicalBlockSize");
    findings.ExpectEqualHalves(fields.path_table_size, "pathTableSize");
    findings.Expect(fields.root.fields.identifier_length == 1 && fields.root.identifier == 0,
                    "rootDirectoryIdentifier is bad");
    findings.Expect(fields.file_structure_version == kFileStructureVersion,
                    "fileStructureVersion is not one");
    findings.Expect(fields.reserved_1.characters[0] == 0, "reserved1 is not zero");
    findings.ExpectZeros(fields.reserved_2, "reserved2");
}

}  // namespace iso9660
