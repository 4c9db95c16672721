/*
 * Writes the descriptors that let a reader recognise the disc: one for each ISO 9660 or Joliet
 * hierarchy, a terminator, and three more if there is a UDF file system. The volume's texts are
 * first converted to the characters and bytes that the hierarchy allows, then cut or padded to the
 * width of each field. The descriptors state path table sectors, the root directory and the
 * image's size, so the layout must be finished before they are written.
 */
#include "dvd/udf/volume_recognition.h"

#include "core/util/date_text.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "dvd/udf/image_layout.h"
#include "dvd/udf/image_output.h"
#include "dvd/udf/legal_names.h"
#include "storage/iso9660/ucs2.h"
#include "storage/iso9660/volume_descriptor.h"

using namespace iso9660;

namespace {

// Field sizes.
constexpr std::size_t kShortText = 32;
constexpr std::size_t kLongText = 128;

// The punctuation that each kind of identifier may have.
constexpr std::string_view kFileSeparators = ".;";
// Comes on top of the letters, digits and "_" that ToIsoCharacters keeps in any case.
constexpr std::string_view kACharacters = " !\"%&'()*+,-./:;<=>?";

/// A descriptor that holds nothing but its header.
std::array<std::uint8_t, DescriptorHeader::kSize> HeaderOnly(
    DescriptorType type, std::string_view standard = kStandardIdentifier) {
    return DescriptorHeader{.type = type, .standard_identifier = standard}.ToBytes();
}

/// ASCII as it is, and "_" for any other character, which in UTF-8 would take a "_" for each of its bytes.
std::string WithOneBytePerCharacter(std::u16string_view wide) {
    // A character outside the basic plane is two units in UTF-16. The first becomes "_" and the
    // second is dropped, so "A", an accented letter and an emoji come out as "A__".
    constexpr char16_t kLowSurrogates = 0xDC00, kLastLowSurrogate = 0xDFFF;
    std::string text;
    for (const char16_t unit : wide) {
        if (unit >= kLowSurrogates && unit <= kLastLowSurrogate) continue;  // The end of a character.
        text += unit < 0x80 ? static_cast<char>(unit) : '_';
    }
    return text;
}

/// The texts of a volume descriptor, as they are recorded.
struct Identifiers {
    // Raw bytes: one for each character in ISO 9660, two in Joliet.
    std::string volume;
    std::string volume_set;
    std::vector<std::string> parties;  ///< Publisher, data preparer, application.
    std::vector<std::string> files;    ///< Copyright, abstract, bibliography.
};

// The order here and in FilesOf is the one by which PrimaryOrJoliet indexes the lists.
std::array<std::u16string, 3> PartiesOf(const Image::VolumeParams& volume) {
    return {volume.GetPublisherId(), volume.GetDataPreparerId(), volume.GetApplicationId()};
}

std::array<std::u16string, 3> FilesOf(const Image::VolumeParams& volume) {
    return {volume.GetCopyrightFileId(), volume.GetAbstractFileId(), volume.GetBibliographicFileId()};
}

// Leaves the texts at their full length, as Padded cuts them to the field later.
Identifiers IsoIdentifiers(const Image::VolumeParams& volume) {
    const auto text = [](std::u16string_view wide, std::string_view punctuation = {}) {
        return ToIsoCharacters(WithOneBytePerCharacter(wide), punctuation);
    };
    const auto name = [&](std::u16string_view wide) {
        const std::string legal = text(wide);
        // A name without any usable character, such as one wholly in Japanese, would be nothing
        // but "_", so a fixed name takes its place. An empty name is caught by the same test.
        return legal.find_first_not_of('_') == legal.npos ? "DVDVOLUME" : legal;
    };
    Identifiers identifiers{name(volume.GetVolumeId()), name(volume.GetVolumeSetId()), {}, {}};
    for (const auto& party : PartiesOf(volume)) identifiers.parties.push_back(text(party, kACharacters));
    for (const auto& file : FilesOf(volume)) identifiers.files.push_back(text(file, kFileSeparators));
    return identifiers;
}

// Cuts by characters before converting to bytes, so a field never ends in half a character: 32
// bytes take 16 UTF-16 units and 128 bytes take 64. Only the volume's name passes through
// ToJolietCharacters; the other texts keep their punctuation.
Identifiers JolietIdentifiers(const Image::VolumeParams& volume) {
    const auto text = [](std::u16string_view wide, std::size_t size) {
        return ToUcs2(unicode::FirstUnits(wide, size / sizeof(char16_t)));
    };
    Identifiers identifiers{text(ToJolietCharacters(volume.GetVolumeId()), kShortText),
                            text(volume.GetVolumeSetId(), kLongText),
                            {},
                            {}};
    for (const auto& party : PartiesOf(volume)) identifiers.parties.push_back(text(party, kLongText));
    for (const auto& file : FilesOf(volume)) identifiers.files.push_back(text(file, kShortText));
    return identifiers;
}

/// `text` cut or filled out to `size` bytes.
std::string Padded(std::string text, std::size_t size, char padding) {
    text.resize(size, padding);
    return text;
}

/// The primary descriptor, or Joliet's supplementary one (ECMA-119 8.4 and 8.5).
VolumeDescriptorFields PrimaryOrJoliet(const ImageLayout& layout, const IsoHierarchy& hierarchy) {
    const bool joliet = hierarchy.IsJoliet();
    const Image::VolumeParams volume = layout.root.GetVolumeParams();
    const Identifiers identifiers = joliet ? JolietIdentifiers(volume) : IsoIdentifiers(volume);
    // Joliet fields are filled with zero bytes and ISO 9660 fields with spaces.
    const char padding = joliet ? '\0' : ' ';
    // The width comes from the field itself, so the same helper serves fields of every size. An
    // ISO volume name of 40 characters keeps its first 32.
    const auto put = [&](auto& field, const std::string& identifier) {
        field = std::string_view(Padded(identifier, field.characters.size(), padding));
    };

    VolumeDescriptorFields fields;
    fields.header.type = joliet ? DescriptorType::Supplementary : DescriptorType::Primary;
    put(fields.system_identifier, "");  // No system uses the system area.
    put(fields.volume_identifier, identifiers.volume);
    // The size of the whole image, not of this hierarchy alone, so both descriptors state the same
    // number.
    fields.volume_space_size.Set(layout.total_sectors);
    // Marks the supplementary descriptor as Joliet; without it a reader could not tell that the
    // names are UCS-2.
    if (joliet) fields.escape_sequences = kUcs2Level3Escape;
    fields.volume_set_size.Set(kOnlyVolume);
    fields.volume_sequence_number.Set(kOnlyVolume);
    fields.logical_block_size.Set(kSectorSize);
    fields.path_table_size.Set(hierarchy.PathTableBytes());
    // The path table exists in both byte orders, each at a sector of its own.
    fields.path_tables.little_endian.Set(hierarchy.PathTableSector(std::endian::little));
    fields.path_tables.big_endian.Set(hierarchy.PathTableSector(std::endian::big));
    const DirectoryRecord root = hierarchy.RootRecord();
    // The root's identifier is a single byte, and the descriptor has room for just that one.
    fields.root = {.fields = root.fields, .identifier = static_cast<std::uint8_t>(root.identifier.at(0))};

    put(fields.volume_set_identifier, identifiers.volume_set);
    put(fields.publisher_identifier, identifiers.parties[0]);
    put(fields.data_preparer_identifier, identifiers.parties[1]);
    put(fields.application_identifier, identifiers.parties[2]);
    put(fields.copyright_file_identifier, identifiers.files[0]);
    put(fields.abstract_file_identifier, identifiers.files[1]);
    put(fields.bibliographic_file_identifier, identifiers.files[2]);
    fields.creation_date = VolumeDate::FromBytes(ToIsoVolumeDate(volume.GetVolumeCreationDate()));
    fields.modification_date = VolumeDate::FromBytes(ToIsoVolumeDate(volume.GetVolumeModificationDate()));
    fields.expiration_date = VolumeDate::FromBytes(ToIsoVolumeDate(volume.GetVolumeExpirationDate()));
    fields.effective_date = VolumeDate::FromBytes(ToIsoVolumeDate(volume.GetVolumeEffectiveDate()));
    return fields;
}

}  // namespace

// The first sector after the terminator: 18 with a system area of 16 sectors, or 19 with Joliet.
// It leaves out the three UDF descriptors because PlaceStructures calls it only for images without
// UDF. It has to change along with the number of descriptors written below.
std::uint32_t EndOfIsoDescriptors(bool joliet) {
    constexpr std::uint32_t kPrimaryAndTerminator = 2;
    return kSystemAreaSectors + kPrimaryAndTerminator + (joliet ? 1 : 0);
}

void WriteVolumeRecognitionArea(const ImageLayout& layout, ImageOutput& output) {
    output.PadUpTo(kSystemAreaSectors);
    // The hierarchies start with ISO 9660, so the primary descriptor comes before Joliet's.
    for (const IsoHierarchy& hierarchy : layout.hierarchies) {
        output.WriteSectors(PrimaryOrJoliet(layout, hierarchy).ToBytes());
    }
    output.WriteSectors(HeaderOnly(DescriptorType::Terminator));

    if (!layout.udf) return;
    // The order matters: BEA01 opens the extended area and TEA01 closes it, and NSR02 between them
    // announces the UDF structures.
    for (const char* standard : {"BEA01", "NSR02", "TEA01"}) {
        output.WriteSectors(HeaderOnly(DescriptorType::Extension, standard));
    }
}
