#include "storage/iso9660/volume_descriptor.h"

#include <algorithm>

#include "core/errors/trace.h"
#include "core/util/byte_order.h"

namespace iso9660 {
namespace {

using Bytes = std::span<const std::uint8_t>;

struct Field {
    Bytes In(Bytes descriptor) const { return descriptor.subspan(offset, size); }
    std::uint8_t ByteIn(Bytes descriptor) const { return descriptor[offset]; }
    std::string_view TextIn(Bytes descriptor) const {
        return {reinterpret_cast<const char*>(&descriptor[offset]), size};
    }

    std::size_t offset;
    std::size_t size = 1;
};

/// A number that is recorded twice: little-endian, then big-endian.
template <typename T>
struct BothEndianField {
    T LittleIn(Bytes descriptor) const { return LoadLittleEndian<T>(&descriptor[offset]); }
    T BigIn(Bytes descriptor) const { return LoadBigEndian<T>(&descriptor[offset + sizeof(T)]); }

    std::size_t offset;
};

constexpr Field kType{0};
constexpr Field kStandard{1, 5};
constexpr Field kVersion{6};
constexpr Field kVolumeFlags{7};  // Unused in the primary descriptor.
constexpr Field kVolumeIdentifier{40, 32};
constexpr Field kUnused2{72, 8};
constexpr BothEndianField<std::uint32_t> kVolumeSpaceSize{80};
constexpr Field kEscapeSequences{88, 32};  // Unused in the primary descriptor.
constexpr BothEndianField<std::uint16_t> kVolumeSetSize{120};
constexpr BothEndianField<std::uint16_t> kVolumeSequenceNumber{124};
constexpr BothEndianField<std::uint16_t> kLogicalBlockSize{128};
constexpr BothEndianField<std::uint32_t> kPathTableSize{132};
constexpr Field kBigEndianPathTable{148, 4};
constexpr Field kRootRecord{156, 34};
constexpr Field kStructureVersion{881};
constexpr Field kReserved1{882};
constexpr Field kReserved2{1395, 653};

/// Prints what is wrong with the fields of one descriptor.
struct Findings {
    void Expect(bool holds, const char* finding, const char* field = "") const {
        if (!holds) DebugPrintf("%s%s%s\n", prefix, field, finding);
    }

    void ExpectZeros(Field field, const char* name) const {
        for (std::size_t i = 0; i < field.size; ++i) {
            if (field.In(bytes)[i] != 0) DebugPrintf("%s%s[%zu] is not zero\n", prefix, name, i);
        }
    }

    void ExpectValue(BothEndianField<std::uint16_t> field, std::uint16_t value, const char* name) const {
        Expect(field.LittleIn(bytes) == value, "LE is bad", name);
        Expect(field.BigIn(bytes) == value, "BE is bad", name);
    }

    void ExpectEqualHalves(BothEndianField<std::uint32_t> field, const char* name) const {
        Expect(field.LittleIn(bytes) == field.BigIn(bytes), " LE and BE do not match", name);
    }

    Bytes bytes;
    const char* prefix;
};

}  // namespace

bool VolumeDescriptor::HasStandardIdentifier() const {
    return kStandard.TextIn(bytes) == kStandardIdentifier;
}

bool VolumeDescriptor::IsTerminator() const {
    return DescriptorType{kType.ByteIn(bytes)} == DescriptorType::Terminator && HasStandardIdentifier() &&
           kVersion.ByteIn(bytes) == kDescriptorVersion;
}

bool VolumeDescriptor::DeclaresJoliet() const {
    const std::string_view escapes = kEscapeSequences.TextIn(bytes);
    return std::ranges::any_of(std::array{kUcs2Level1Escape, kUcs2Level2Escape, kUcs2Level3Escape},
                               [&](std::string_view escape) { return escapes.find(escape) != escapes.npos; });
}

std::string_view VolumeDescriptor::VolumeIdentifier() const { return kVolumeIdentifier.TextIn(bytes); }

std::uint32_t VolumeDescriptor::VolumeBlocks() const { return kVolumeSpaceSize.BigIn(bytes); }

std::uint16_t VolumeDescriptor::BlockSize() const { return kLogicalBlockSize.BigIn(bytes); }

std::uint32_t VolumeDescriptor::PathTableSize() const { return kPathTableSize.BigIn(bytes); }

std::uint32_t VolumeDescriptor::PathTableSector() const {
    return LoadBigEndian<std::uint32_t>(kBigEndianPathTable.In(bytes).data());
}

DirectoryRecord VolumeDescriptor::RootRecord() const {
    return DirectoryRecord::FromFixedPart(kRootRecord.In(bytes).first<DirectoryRecord::kFixedSize>());
}

void VolumeDescriptor::PrintFindings(DescriptorType expected) const {
    const bool primary = expected == DescriptorType::Primary;
    const Findings findings{bytes, primary ? "" : "SVD "};
    findings.Expect(DescriptorType{kType.ByteIn(bytes)} == expected, "volumeDescriptorType is bad");
    findings.Expect(HasStandardIdentifier(), "standardIdentifier is bad");
    findings.Expect(kVersion.ByteIn(bytes) == kDescriptorVersion, "volumeDescriptorVersion is bad");
    findings.Expect(kVolumeFlags.ByteIn(bytes) == 0, " is not zero",
                    primary ? "unusedField1" : "volumeFlags");
    findings.ExpectZeros(kUnused2, "unusedField2");
    findings.ExpectEqualHalves(kVolumeSpaceSize, "volumeSpaceSize");
    if (primary) findings.ExpectZeros(kEscapeSequences, "unusedField3");
    findings.ExpectValue(kVolumeSetSize, 1, "volumeSetSize");
    findings.ExpectValue(kVolumeSequenceNumber, 1, "volumeSequenceNumber");
    findings.ExpectValue(kLogicalBlockSize, kSectorSize, "logicalBlockSize");
    findings.ExpectEqualHalves(kPathTableSize, "pathTableSize");
    findings.Expect(RootRecord().identifier_length == 1 && kRootRecord.In(bytes).back() == 0,
                    "rootDirectoryIdentifier is bad");
    findings.Expect(kStructureVersion.ByteIn(bytes) == kFileStructureVersion,
                    "fileStructureVersion is not one");
    findings.Expect(kReserved1.ByteIn(bytes) == 0, "reserved1 is not zero");
    findings.ExpectZeros(kReserved2, "reserved2");
}

}  // namespace iso9660
