/*
 * Holds a constant table with one row for each stream type that can be cut into packs, and looks
 * rows up by type. The pointer handed out refers to static data, so it stays valid and callers own
 * nothing.
 */
#include "dvd/mux/packs/stream_format.h"

#include "storage/dvd_video/nav_pack_records.h"

namespace {

using enum StreamFormat::Layout;
using enum StreamFormat::Placement;

constexpr std::uint32_t kPackHeader = 14;
// The 9 bytes run from the packet's start code to its header length byte, which makes 23 in all.
// The private header is counted apart: an AC-3 pack spends 23 + 4 = 27 bytes before any time
// stamp.
constexpr std::uint32_t kPESHeaders = kPackHeader + 9;
// With the system header and that of the PCI packet.
constexpr std::uint32_t kNAVHeaders = nav_pack::kPCIPacketAt + nav_pack::kPacketHeaderSize;
constexpr std::uint32_t kHLIHeaders = 41;

constexpr std::int32_t kAudioBuffer = 4096;
constexpr std::int32_t kSubpictureBuffer = 52 * 1024;
// Three units of the NAV stream, the payload of a PCI packet each.
constexpr std::int32_t kRecordBuffer = 3 * nav_pack::kPCIPayloadSize;

// clang-format off
constexpr StreamFormat kFormats[] = {
    // type                 layout   placement         header    private  buffer     allowance
    {TrackType::NAV,        Records, EachVOBU,         kNAVHeaders, 1, kRecordBuffer,      1},
    {TrackType::HLI,        Records, EachVOBU,         kHLIHeaders, 1, 0,                  0},
    {TrackType::Video,      Video,   ByStartTime,      kPESHeaders, 0, kVideoBufferSize,   0},
    {TrackType::AC3,        Audio,   ByEndTime,        kPESHeaders, 4, kAudioBuffer,      18},
    {TrackType::MPA,        Audio,   ByEndTime,        kPESHeaders, 0, kAudioBuffer,      14},
    {TrackType::PCM,        Audio,   ByEndTime,        kPESHeaders, 7, kAudioBuffer,      21},
    {TrackType::DTS,        Audio,   ByEndTime,        kPESHeaders, 4, kAudioBuffer,      14},
    {TrackType::SPU,        Units,   ByStartTime,      kPESHeaders, 1, kSubpictureBuffer,  1},
    {TrackType::RTI,        Units,   ByStartTime,      kPESHeaders, 5, 0,                  0},
    {TrackType::DIVX,       Records, ByStartTimeAlone, kPESHeaders, 0, kRecordBuffer,      0},
    {TrackType::ProgramEnd, Records, ByStartTimeAlone, kPESHeaders, 0, 0,                  0},
};
// clang-format on

}  // namespace

const StreamFormat* FindStreamFormat(TrackType type) {
    // Rows are matched by their type and not by position, so their order is free. Were a type
    // listed twice, only its first row would be found.
    for (const StreamFormat& format : kFormats) {
        if (format.type == type) return &format;
    }
    return nullptr;
}
