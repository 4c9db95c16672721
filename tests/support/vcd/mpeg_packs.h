#pragma once

// A reader of the MPEG system packs of a Video CD or Super Video CD track, one pack to each 2,324-byte
// sector, written from ISO/IEC 11172-1 and 13818-1 and sharing nothing with the engine. It judges every byte
// of every sector: a pack header, a system header only right after it, then whole packets up to the end of
// the sector, a program end code only as its last four bytes. It throws `vcdcheck::Violation`, naming the
// pack and the byte, at the first sector that is anything else.

#include <cstdint>
#include <optional>
#include <vector>

#include "support/vcd/info_files.h"

namespace vcdcheck {

struct Packet {
    std::uint8_t stream_id = 0;
    std::optional<std::uint32_t> pts;  ///< On the 90 kHz clock, its 33rd bit dropped.
    std::optional<std::uint32_t> dts;
    unsigned stuffing = 0;           ///< 0xFF bytes in the packet header.
    std::size_t payload_offset = 0;  ///< From the start of the pack.
    std::size_t payload_size = 0;
};

struct Pack {
    bool mpeg2 = false;
    std::uint32_t scr = 0;
    bool system_header = false;
    std::vector<Packet> packets;  ///< Padding packets included.
    /// Program end codes: 1 when the pack closes the stream.
    unsigned end_codes = 0;
    /// The 20 zero bytes that close a Video CD's audio sector, after its last packet or end code: the one
    /// run of bytes outside packets that a pack may hold.
    std::size_t zero_tail = 0;
};

/// The packs of a track file's 2,324-byte sectors.
std::vector<Pack> ReadPacks(Bytes track);

/// The first packet of a stream of video (0xE0 to 0xEF) in the pack, or none.
const Packet* FirstVideoPacket(const Pack& pack);

}  // namespace vcdcheck
