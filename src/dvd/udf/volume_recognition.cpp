#include "dvd/udf/volume_recognition.h"

#include "core/util/date_text.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "dvd/udf/image_layout.h"
#include "dvd/udf/image_output.h"
#include "dvd/udf/iso_fields.h"
#include "dvd/udf/legal_names.h"
#include "storage/iso9660/format.h"

using namespace iso9660;

namespace {

// Field sizes.
constexpr std::size_t kShortText = 32;
constexpr std::size_t kLongText = 128;
constexpr std::size_t kFileIdentifier = 37;

// The punctuation that each kind of identifier may have.
constexpr std::string_view kFileSeparators = ".;";
constexpr std::string_view kACharacters = " !\"%&'()*+,-./:;<=>?";

IsoFields DescriptorHead(DescriptorType type, std::string_view standard = kStandardIdentifier) {
    IsoFields fields;
    fields.Byte(static_cast<std::uint8_t>(type));
    fields.Append(standard);
    fields.Byte(kDescriptorVersion);
    return fields;
}

/// ASCII as it is, and "_" for any other character, which in UTF-8 would take a "_" for each of its bytes.
std::string WithOneBytePerCharacter(std::u16string_view wide) {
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
    std::string volume;
    std::string volume_set;
    std::vector<std::string> parties;  ///< Publisher, data preparer, application.
    std::vector<std::string> files;    ///< Copyright, abstract, bibliography.
};

std::array<std::u16string, 3> PartiesOf(const Image::VolumeParams& volume) {
    return {volume.GetPublisherId(), volume.GetDataPreparerId(), volume.GetApplicationId()};
}

std::array<std::u16string, 3> FilesOf(const Image::VolumeParams& volume) {
    return {volume.GetCopyrightFileId(), volume.GetAbstractFileId(), volume.GetBibliographicFileId()};
}

Identifiers IsoIdentifiers(const Image::VolumeParams& volume) {
    const auto text = [](std::u16string_view wide, std::string_view punctuation = {}) {
        return ToIsoCharacters(WithOneBytePerCharacter(wide), punctuation);
    };
    const auto name = [&](std::u16string_view wide) {
        const std::string legal = text(wide);
        return legal.find_first_not_of('_') == legal.npos ? "DVDVOLUME" : legal;
    };
    Identifiers identifiers{name(volume.GetVolumeId()), name(volume.GetVolumeSetId()), {}, {}};
    for (const auto& party : PartiesOf(volume)) identifiers.parties.push_back(text(party, kACharacters));
    for (const auto& file : FilesOf(volume)) identifiers.files.push_back(text(file, kFileSeparators));
    return identifiers;
}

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

/// The primary descriptor, or Joliet's supplementary one (ECMA-119 8.4 and 8.5).
IsoFields VolumeDescriptor(const ImageLayout& layout, const IsoHierarchy& hierarchy) {
    const bool joliet = hierarchy.IsJoliet();
    const Image::VolumeParams volume = layout.root.GetVolumeParams();
    const Identifiers identifiers = joliet ? JolietIdentifiers(volume) : IsoIdentifiers(volume);
    const char padding = joliet ? '\0' : ' ';

    IsoFields fields = DescriptorHead(joliet ? DescriptorType::Supplementary : DescriptorType::Primary);
    fields.Zeros(1);                       // No volume flags.
    fields.Text("", kShortText, padding);  // No system uses the system area.
    fields.Text(identifiers.volume, kShortText, padding);
    fields.Zeros(8);
    fields.BothEndian(layout.total_sectors);
    fields.Text(std::string(joliet ? kUcs2Level3Escape : ""), kShortText, '\0');
    fields.BothEndian(kOnlyVolume);  // The size of the set,
    fields.BothEndian(kOnlyVolume);  // and this volume's number in it.
    fields.BothEndian(std::uint16_t{kSectorSize});
    fields.BothEndian(hierarchy.PathTableBytes());
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        fields.Number(hierarchy.PathTableSector(order), order);
        fields.Zeros(sizeof(std::uint32_t));  // No second copy.
    }
    hierarchy.AppendRootRecord(fields);

    fields.Text(identifiers.volume_set, kLongText, padding);
    for (const std::string& party : identifiers.parties) fields.Text(party, kLongText, padding);
    for (const std::string& file : identifiers.files) fields.Text(file, kFileIdentifier, padding);
    for (const std::string& date : {volume.GetVolumeCreationDate(), volume.GetVolumeModificationDate(),
                                    volume.GetVolumeExpirationDate(), volume.GetVolumeEffectiveDate()}) {
        fields.Append(ToIsoVolumeDate(date));
    }
    fields.Byte(kFileStructureVersion);
    return fields;
}

}  // namespace

std::uint32_t EndOfIsoDescriptors(bool joliet) {
    constexpr std::uint32_t kPrimaryAndTerminator = 2;
    return kSystemAreaSectors + kPrimaryAndTerminator + (joliet ? 1 : 0);
}

void WriteVolumeRecognitionArea(const ImageLayout& layout, ImageOutput& output) {
    output.PadUpTo(kSystemAreaSectors);
    for (const IsoHierarchy& hierarchy : layout.hierarchies) {
        output.WriteSectors(VolumeDescriptor(layout, hierarchy).Bytes());
    }
    output.WriteSectors(DescriptorHead(DescriptorType::Terminator).Bytes());

    if (!layout.udf) return;
    for (const char* standard : {"BEA01", "NSR02", "TEA01"}) {
        output.WriteSectors(DescriptorHead(DescriptorType::Extension, standard).Bytes());
    }
}
