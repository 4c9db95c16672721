#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storage/iso9660/both_endian.h"

namespace iso9660 {

/// A path table record up to its identifier (ECMA-119 9.4), in the byte order of its table. The identifier
/// and a padding byte that makes the length even follow.
template <std::endian Order>
struct PathTableRecordFields : BSPMolecule<PathTableRecordFields<Order>, 8> {
    BSPAtom<8> identifier_length;
    BSPAtom<8> extended_attribute_length;
    Ordered<32, Order> extent;
    Ordered<16, Order> parent_number;  ///< Counted from 1, the root, which is its own parent.
};

/// One directory of a path table, which lists them by level, then by parent, then by identifier.
struct PathTableRecord {
    /// The record that `bytes` begin with, read in `order`. Nothing if it reaches beyond them.
    static std::optional<PathTableRecord> Parse(std::span<const std::uint8_t> bytes, std::endian order);

    std::uint32_t EndOffset(std::uint32_t offset = 0) const;
    void AppendTo(std::vector<std::uint8_t>& bytes, std::endian order) const;

    std::uint32_t extent = 0;
    std::uint16_t parent_number = 1;
    std::string identifier;  ///< The bytes as they are recorded; the root's is one zero.
};

/// One copy of a path table: its records in order, without the padding of its last sector.
std::vector<std::uint8_t> PathTableBytes(std::span<const PathTableRecord> records, std::endian order);

}  // namespace iso9660
