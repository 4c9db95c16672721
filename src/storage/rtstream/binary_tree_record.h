#pragma once

#include <array>
#include <cstdint>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/tree/node_value.h"
#include "core/util/arithmetic.h"
#include "core/util/byte_order.h"

/// What the writer and the reader of the binary tree form share.
namespace binary_tree {

/// The record of a node has the number of the node's type. Readers skip the types above those.
enum class RecordType : std::uint8_t { Ignored = 0, Name = 1 };

enum class Version : std::uint8_t { Plain = 1, Coded = 2 };

inline constexpr std::size_t kWordSize = 4;
inline constexpr std::uint32_t kTrue = 0xFFFF'FFFF;
inline constexpr std::uint32_t kLastNameIndex = 0xFF'FFFF;

constexpr std::uint64_t PaddedToWords(std::uint64_t size) { return RoundUpToMultiple(size, kWordSize); }

/// The two little-endian words that begin every record.
struct RecordHead {
    using Bytes = std::array<std::uint8_t, 2 * kWordSize>;
    static constexpr std::size_t kSize = sizeof(Bytes);

    RecordType type = RecordType::Ignored;
    std::uint8_t format = 0;       ///< Four bits.
    std::uint32_t name_index = 0;  ///< 24 bits; 0 for no name.
    std::uint32_t argument = 0;    ///< A value, its low word, or the length in bytes of what follows.

    static constexpr RecordHead Load(const std::uint8_t* bytes) {
        return {static_cast<RecordType>(bytes[3] >> 4), static_cast<std::uint8_t>(bytes[3] & 0xF),
                LoadLittleEndian<std::uint32_t, 3>(bytes),
                LoadLittleEndian<std::uint32_t>(bytes + kWordSize)};
    }

    constexpr void Store(std::uint8_t* bytes) const {
        StoreLittleEndian<std::uint32_t, 3>(bytes, name_index);
        bytes[3] = static_cast<std::uint8_t>(static_cast<unsigned>(type) << 4 | format);
        StoreLittleEndian(bytes + kWordSize, argument);
    }

    bool operator==(const RecordHead&) const = default;
};

/// The record that opens a file, with the version in each byte of its second word.
constexpr RecordHead FileHeader(Version version) {
    return {RecordType::Ignored, 0xF, 0xFF'FF0F, 0x0101'0101U * static_cast<std::uint8_t>(version)};
}

/// For records that contradict one another, or a tree that records cannot hold.
[[noreturn]] inline void ThrowBadRecords() { QK_X::ThrowDVDErr(msg::kBadFileCode); }

}  // namespace binary_tree
