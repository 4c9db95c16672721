/*
 * Works out what a packet carries and which of its bytes are elementary data. `Classify` takes the
 * stream id, steps over the PES header by its length byte and, for private stream 1, looks up the
 * byte behind it in a table of sub-stream kinds. The sizes are checked against the packet's end
 * before the payload is cut out.
 */
#include "mpegparse/packs/pack_parser.h"

#include "core/media/stream_id.h"
#include "mpegparse/syntax/system_syntax.h"

using namespace system_syntax;

namespace {

struct SubstreamKind {
    std::uint8_t first_id;
    std::uint8_t number_mask;
    PackType type;
    std::string_view name;
    std::uint32_t header_size;
};

using namespace substream_id;
constexpr SubstreamKind kSubstreamKinds[] = {
    {kSubpicture, kSubpictureNumberMask, PackType::Subpicture, "SPU", kSubpictureHeaderSize},
    {kAC3, kAudioNumberMask, PackType::AC3, "AC3", kAudioHeaderSize},
    {kDTS, kAudioNumberMask, PackType::DTS, "DTS", kAudioHeaderSize},
    {kSDDS, kAudioNumberMask, PackType::SDDS, "SDDS", kAudioHeaderSize},
    {kLPCM, kAudioNumberMask, PackType::PCM, "PCM", kLPCMHeaderSize},
    {kDIVX, 0, PackType::DIVX, "DIVX", 0},
};

constexpr PackInfo kUnknownPacket = {.name = "unknown"};

PackInfo KindOfSubstream(std::uint8_t id) {
    for (const SubstreamKind& kind : kSubstreamKinds) {
        // The mask covers the bits that number the streams of one kind. With a first id of 0x80
        // and a mask of 7, id 0x82 matches and has number 2.
        if ((id & ~kind.number_mask) != kind.first_id) continue;
        return {.type = kind.type,
                .name = kind.name,
                .number = static_cast<std::uint8_t>(id & kind.number_mask),
                .private_header_size = kind.header_size};
    }
    return {};
}

}  // namespace

PackInfo PackParser::KindOfStream(std::uint8_t id) {
    if (id == stream_id::kVideo) return {.type = PackType::Video, .name = "video"};
    if (id == stream_id::kAudio || id == stream_id::kAudioExtension) return {.type = PackType::MPEGAudio};
    return kUnknownPacket;
}

PackInfo PackParser::Classify() const {
    // Must come first: a system header has no PES header, so the steps below would misread it.
    if (start_code::Begins(packet_, start_code::kSystemHeader))
        return {.type = PackType::Navigation, .name = "nav"};
    if (!start_code::Begins(packet_) || packet_.size() < kMPEG2PESFixedHeaderSize) return kUnknownPacket;

    const std::uint8_t id = packet_[start_code::kSize - 1];
    // The last fixed byte counts the optional header bytes that follow it: a value of 5 puts the
    // end five bytes further on.
    const std::size_t header_size = kMPEG2PESFixedHeaderSize + packet_[kMPEG2PESFixedHeaderSize - 1];
    // The span may run past the packet or stop short of its stated length, so the nearer end
    // counts.
    const std::size_t end = std::min(packet_.size(), kPacketPrefixSize + PacketLength(packet_));
    const bool has_substream_id = id == stream_id::kPrivate1 && header_size < end;

    PackInfo info = has_substream_id ? KindOfSubstream(packet_[header_size]) : KindOfStream(id);
    if (info.type == PackType::Unknown) return info;
    // Headers that exactly fill the packet are accepted and leave an empty payload.
    if (header_size + info.private_header_size > end) return kUnknownPacket;
    info.payload_offset = header_size;
    info.payload = packet_.first(end).subspan(header_size + info.private_header_size);
    return info;
}
