#pragma once

#include <cstdint>

#include "core/media/stream_class.h"
#include "core/media/stream_id.h"

/// The plan of one pack of a Video CD or a Super Video CD.
struct SVCDPackInfo {
    enum class Kind : std::uint16_t {
        StatesBufferSize = 1,
        Ordinary,  ///< Also a pack of headers, or one without stream data.
        ClosesStream,
    };

    // On the 90 kHz clock. A time stamp that the packet does not carry is 0.
    std::uint32_t scr = 0;
    std::uint32_t pts = 0;
    std::uint32_t dts = 0;

    Kind kind = Kind::Ordinary;
    Stream::eStreamClassType stream_class = Stream::eStreamClassMPEGVideo;
    std::uint8_t stream_id = ::stream_id::kVideo;

    std::uint16_t data_bytes = 0;
    std::uint16_t stuffing_bytes = 0;  ///< In the packet's header.
    std::uint16_t padding_bytes = 0;

    bool ends_marked_unit = false;
    bool is_last = false;  ///< Of its track.
};
