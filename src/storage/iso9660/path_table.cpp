/*
 * Converts path table records between their recorded bytes and PathTableRecord, in either byte
 * order. The order is a run-time argument, which picks one of two instantiations of the same field
 * layout. The identifier has no fixed size, so it is handled apart from those fields. Parse,
 * EndOffset and AppendTo must agree on the size of a record.
 */
#include "storage/iso9660/path_table.h"

namespace iso9660 {
namespace {

template <std::endian Order>
using Fields = PathTableRecordFields<Order>;

constexpr std::size_t kFixedSize = Fields<std::endian::big>::kSize;

template <std::endian Order>
PathTableRecord FromFields(const Fields<Order>& fields) {
    return {.extent = fields.extent.Get(),
            .parent_number = static_cast<std::uint16_t>(fields.parent_number.Get())};
}

template <std::endian Order>
typename Fields<Order>::Bytes ToFields(const PathTableRecord& record) {
    Fields<Order> fields;
    fields.identifier_length = static_cast<std::uint32_t>(record.identifier.size());
    fields.extent.Set(record.extent);
    fields.parent_number.Set(record.parent_number);
    return fields.ToBytes();
}

}  // namespace

std::optional<PathTableRecord> PathTableRecord::Parse(std::span<const std::uint8_t> bytes,
                                                      std::endian order) {
    if (bytes.size() < kFixedSize) return std::nullopt;
    const auto head = bytes.first<kFixedSize>();
    PathTableRecord record = order == std::endian::big
                                 ? FromFields(Fields<std::endian::big>::FromBytes(head))
                                 : FromFields(Fields<std::endian::little>::FromBytes(head));
    // The length is a single byte at the very start, so it reads the same in both orders.
    const std::size_t identifier_size = head[0];
    // The padding byte is not asked for, so a last record with an odd identifier still parses
    // where the bytes stop short of its padding. EndOffset then answers one more than their
    // number.
    if (kFixedSize + identifier_size > bytes.size()) return std::nullopt;
    const auto identifier = bytes.subspan(kFixedSize, identifier_size);
    record.identifier.assign(identifier.begin(), identifier.end());
    return record;
}

std::uint32_t PathTableRecord::EndOffset(std::uint32_t offset) const {
    const auto size = static_cast<std::uint32_t>(identifier.size());
    // A one-byte identifier at offset 0 ends at 8 + 1 + 1 = 10, and one of four bytes at 8 + 4 + 0
    // = 12.
    return offset + static_cast<std::uint32_t>(kFixedSize) + size + size % 2;
}

void PathTableRecord::AppendTo(std::vector<std::uint8_t>& bytes, std::endian order) const {
    const auto head =
        order == std::endian::big ? ToFields<std::endian::big>(*this) : ToFields<std::endian::little>(*this);
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), identifier.begin(), identifier.end());
    if (identifier.size() % 2 != 0) bytes.push_back(0);  // Pads an odd identifier to an even length.
}

std::vector<std::uint8_t> PathTableBytes(std::span<const PathTableRecord> records, std::endian order) {
    std::vector<std::uint8_t> bytes;
    for (const PathTableRecord& record : records) record.AppendTo(bytes, order);
    return bytes;
}

}  // namespace iso9660
