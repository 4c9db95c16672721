#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// One elementary stream that a transport stream's program map table declares, and the first PES header
/// that its packets carry (ISO/IEC 13818-1, 2.4.4.8 and 2.4.3.6).
struct DeclaredStream {
    std::uint16_t pid = 0;
    std::uint8_t stream_type = 0;
    std::optional<std::int64_t> first_pes;  ///< The byte at which its first PES header begins.
    std::uint8_t stream_id = 0;             ///< That header's stream_id, where there is one.
};

/// What the tables at the head of a transport stream say: the size of its packets (188 bytes, or 192 with
/// the 4-byte time stamp of a BDAV stream) and the streams that its programs declare.
struct TransportStreamLayout {
    std::size_t packet_size = 0;
    std::vector<DeclaredStream> streams;
};

/// The layout of a file that is a transport stream: packets whose sync bytes stand at a steady stride from
/// its first byte, a program association table and the program map tables that it names, all within its
/// first megabytes. Nothing for a file of another kind, or one whose tables are not found there.
std::optional<TransportStreamLayout> WalkTransportStream(MediaInput& input);

/// The first PES header of a declared stream whose stream_id is no stream's, as a damaged header gives: the
/// values below 0xBC are start codes of the pictures' own syntax. Nothing for a file that is not a transport
/// stream, or whose streams open as their own.
std::optional<HeaderFieldFault> FindTransportStreamDamage(MediaInput& input);

}  // namespace platform::media
