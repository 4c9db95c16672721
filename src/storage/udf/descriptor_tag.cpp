#include "storage/udf/descriptor_tag.h"

#include <numeric>

namespace udf {
namespace {

constexpr std::uint16_t kPolynomial = 0x1021;

constexpr auto kCRCTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        unsigned crc = byte << 8;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? crc << 1 ^ kPolynomial : crc << 1;
        table[byte] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

}  // namespace

bool IsKnownTagIdentifier(TagIdentifier identifier) {
    using enum TagIdentifier;
    return (identifier >= PrimaryVolume && identifier <= LogicalVolumeIntegrity) ||
           (identifier >= FileSet && identifier <= PartitionIntegrityEntry);
}

std::uint16_t ComputeCRC(ByteView bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes)
        crc = static_cast<std::uint16_t>(kCRCTable[crc >> 8 ^ byte] ^ crc << 8);
    return crc;
}

std::uint8_t DescriptorTag::ComputeChecksum() const {
    const Bytes bytes = ToBytes(*this);
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0) - checksum);
}

void DescriptorTag::Seal(ByteView body) {
    crc = ComputeCRC(body);
    crc_length = static_cast<std::uint16_t>(body.size());
    checksum = ComputeChecksum();
}

bool DescriptorTag::HasValidCRC(ByteView body) const {
    return crc_length <= body.size() && crc == ComputeCRC(body.first(crc_length));
}

}  // namespace udf
