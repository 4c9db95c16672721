#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/media/start_code.h"
#include "core/util/byte_order.h"
#include "mpegparse/syntax/bit_extractor.h"

/// The layout of pack and packet headers (ISO/IEC 11172-1 and 13818-1).
namespace system_syntax {

inline constexpr std::size_t kMPEG1PackHeaderSize = 12;
inline constexpr std::size_t kMPEG2PackHeaderSize = 14;  ///< Without stuffing.
inline constexpr std::uint8_t kPackStuffingMask = 0x07;  ///< In the last byte of an MPEG-2 pack header.

/// The start code and the length with which every packet, and the system header, begins.
inline constexpr std::size_t kPacketPrefixSize = 6;
/// Up to and including PES_header_data_length.
inline constexpr std::size_t kMPEG2PESFixedHeaderSize = 9;
inline constexpr std::size_t kTimestampSize = 5;

// Both take the byte after the pack start code.
constexpr bool IsMPEG1Pack(std::uint8_t first) { return (first & 0xF0) == 0x20; }
constexpr bool IsMPEG2Pack(std::uint8_t first) { return (first & 0xC0) == 0x40; }

/// Takes the byte after the packet's length.
constexpr bool IsMPEG2PESHeader(std::uint8_t first) { return (first & 0xC0) == 0x80; }

/// The bytes that follow the prefix, which `packet` must hold.
constexpr std::size_t PacketLength(ByteSpan packet) {
    return LoadBigEndian<std::uint16_t>(&packet[start_code::kSize]);
}

/// One of the fields that an MPEG-1 packet header strings together.
struct MPEG1HeaderField {
    std::size_t size = 0;
    bool is_last = false;
    unsigned timestamps = 0;  ///< The PTS comes before the DTS.
};

/// The field that begins with `first`; nothing when none does.
constexpr std::optional<MPEG1HeaderField> MPEG1HeaderFieldAt(std::uint8_t first) {
    constexpr MPEG1HeaderField kStuffing{1, false, 0};
    constexpr MPEG1HeaderField kSTDBuffer{2, false, 0};
    constexpr MPEG1HeaderField kPTS{kTimestampSize, true, 1};
    constexpr MPEG1HeaderField kPTSAndDTS{2 * kTimestampSize, true, 2};
    constexpr MPEG1HeaderField kNoTimestamps{1, true, 0};

    if (first == 0xFF) return kStuffing;
    if ((first & 0xC0) == 0x40) return kSTDBuffer;
    if ((first & 0xF0) == 0x20) return kPTS;
    if ((first & 0xF0) == 0x30) return kPTSAndDTS;
    if (first == 0x0F) return kNoTimestamps;
    return std::nullopt;
}

/// The last field of an MPEG-1 packet's header, and where in the packet it lies.
struct MPEG1HeaderEnd {
    std::size_t offset = 0;
    MPEG1HeaderField field;
};

/// Nothing when the header is malformed or longer than `packet`.
constexpr std::optional<MPEG1HeaderEnd> FindMPEG1HeaderEnd(ByteSpan packet) {
    for (std::size_t offset = kPacketPrefixSize; offset < packet.size();) {
        const auto field = MPEG1HeaderFieldAt(packet[offset]);
        if (!field || field->size > packet.size() - offset) break;
        if (field->is_last) return MPEG1HeaderEnd{offset, *field};
        offset += field->size;
    }
    return std::nullopt;
}

}  // namespace system_syntax
