#pragma once

#include "storage/udf/field_codec.h"

namespace udf {

/// What is wrong with a descriptor or an attribute. It shares the storage layer's status word, whose own
/// failures are negative.
enum DescriptorStatus : std::int32_t {
    kValid = 0,
    kBadChecksum = 4,
    kBadCRC = 7,  ///< Also a length that reaches beyond the bytes given.
    kWrongTag = 8,
    kDoesNotFitBlock = 90,
    kBadAttributeLength = 706,
};

enum class TagIdentifier : std::uint16_t {
    None = 0,
    PrimaryVolume = 1,
    AnchorVolumePointer = 2,
    ImplementationUseVolume = 4,
    Partition = 5,
    LogicalVolume = 6,
    UnallocatedSpace = 7,
    Terminating = 8,
    LogicalVolumeIntegrity = 9,
    FileSet = 256,
    FileIdentifier = 257,
    IndirectEntry = 259,
    FileEntry = 261,
    ExtendedAttributeHeader = 262,
    PartitionIntegrityEntry = 265,
};

bool IsKnownTagIdentifier(TagIdentifier identifier);

/// CRC-CCITT with an initial value of 0 (ECMA-167 3/7.2.6).
std::uint16_t ComputeCRC(ByteView bytes);

/// The head of every descriptor (ECMA-167 3/7.2).
struct DescriptorTag {
    static constexpr std::size_t kSize = 16;
    static constexpr std::uint16_t kSecondEdition = 2;

    TagIdentifier identifier = TagIdentifier::None;
    std::uint16_t version = kSecondEdition;
    std::uint8_t checksum = 0;
    std::uint8_t reserved = 0;
    std::uint16_t serial_number = 0;
    std::uint16_t crc = 0;
    std::uint16_t crc_length = 0;  ///< Bytes after the tag.
    std::uint32_t location = 0;

    /// The sum of all the other bytes of the tag.
    std::uint8_t ComputeChecksum() const;

    /// Sets the CRC and the checksum for a descriptor whose bytes after the tag are `body`.
    void Seal(ByteView body);
    bool HasValidChecksum() const { return checksum == ComputeChecksum(); }
    bool HasValidCRC(ByteView body) const;

    void Fields(FieldCodec& codec) {
        codec(identifier, version, checksum, reserved, serial_number, crc, crc_length, location);
    }
};

}  // namespace udf
