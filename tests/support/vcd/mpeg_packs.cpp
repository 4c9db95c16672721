/*
 * Cuts an MPEG track into packs of one sector each and throws Violation at the first fault.
 * ReadPacks makes a PackReader for each sector, whose Read goes through the pack header, an
 * optional system header and the packets in that order. Each step leaves the shared position at_
 * on the first byte after what it has read, where the next one starts. What remains after the last
 * packet must be nothing, or the run of zeros allowed to an audio pack.
 */
#include "support/vcd/mpeg_packs.h"

#include <algorithm>
#include <string>

namespace vcdcheck {
namespace {

constexpr std::size_t kPackSize = 2324;
constexpr std::uint8_t kPackStart = 0xBA;
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kEndCode = 0xB9;
constexpr std::uint8_t kPadding = 0xBE;
constexpr std::uint8_t kPrivate2 = 0xBF;
constexpr std::uint8_t kFirstStream = 0xBC;
// ISO/IEC 11172-1 allows no more stuffing than this in a packet header.
constexpr unsigned kMostMPEG1Stuffing = 16;
// A Video CD's audio sector ends in this many zero bytes after its packets.
constexpr std::size_t kAudioSectorZeros = 20;

bool IsAudio(std::uint8_t stream_id) { return stream_id >= 0xC0 && stream_id <= 0xDF; }
bool IsVideo(std::uint8_t stream_id) { return stream_id >= 0xE0 && stream_id <= 0xEF; }

/// An MPEG-1 pack of sound alone: its packets, or the system header of a pack that holds only padding,
/// name an audio stream and no video.
bool IsVideoCDAudio(const Pack& pack, const std::vector<std::uint8_t>& announced) {
    if (pack.mpeg2) return false;
    std::vector<std::uint8_t> streams = announced;
    for (const Packet& packet : pack.packets) streams.push_back(packet.stream_id);
    // Padding counts neither for nor against, so a pack of padding alone passes only if its system
    // header names an audio stream.
    return std::ranges::any_of(streams, IsAudio) && std::ranges::none_of(streams, IsVideo);
}

class PackReader {
public:
    PackReader(Bytes pack, std::size_t index) : bytes_(pack), index_(index) {}

    Pack Read() {
        Pack pack;
        if (!StartCodeAt(0, kPackStart)) Fail(0, "no pack start code");
        ReadPackHeader(pack);
        std::vector<std::uint8_t> announced;
        if (StartCodeAt(at_, kSystemHeader)) {
            pack.system_header = true;
            announced = ReadSystemHeader();
        }
        while (at_ < bytes_.size()) {
            if (StartCodeAt(at_, kEndCode)) {
                ++pack.end_codes;
                at_ += 4;
                break;
            }
            // Anything but a packet ends the loop without an error; the tail check below judges
            // what is left.
            if (!IsStartCode(at_) || bytes_[at_ + 3] < kFirstStream) break;
            pack.packets.push_back(ReadPacket(pack.mpeg2));
        }
        const auto tail = bytes_.subspan(at_);
        if (tail.empty()) return pack;
        const bool zeros = std::ranges::all_of(tail, [](std::uint8_t byte) { return byte == 0; });
        // The length must match exactly: 19 or 21 zeros fail below, and so do 20 in a pack with a
        // video packet.
        if (zeros && tail.size() == kAudioSectorZeros && IsVideoCDAudio(pack, announced)) {
            pack.zero_tail = tail.size();
            return pack;
        }
        std::string what = std::to_string(tail.size()) + " bytes";
        if (zeros)
            what += " of zeros";
        else if (std::ranges::all_of(tail, [](std::uint8_t byte) { return byte == 0xFF; }))
            what += " of 0xFF";
        Fail(at_, what + (pack.end_codes ? " after the program end code" : " that belong to no packet"));
    }

private:
    [[noreturn]] void Fail(std::size_t offset, const std::string& what) const {
        throw Violation("pack " + std::to_string(index_) + " at byte " + std::to_string(offset) + ": " +
                        what);
    }

    unsigned U8(std::size_t at) const {
        if (at >= bytes_.size()) Fail(at, "a field past the end of the pack");
        return bytes_[at];
    }
    unsigned U16(std::size_t at) const { return U8(at) << 8 | U8(at + 1); }

    bool IsStartCode(std::size_t at) const {
        // Answers false near the end of the pack instead of throwing, so Read can ask at any
        // position. A true answer also means that bytes_[at + 3] exists.
        return at + 4 <= bytes_.size() && bytes_[at] == 0 && bytes_[at + 1] == 0 && bytes_[at + 2] == 1;
    }
    bool StartCodeAt(std::size_t at, std::uint8_t code) const {
        return IsStartCode(at) && bytes_[at + 3] == code;
    }

    /// A 33-bit time behind a 4-bit prefix, with a marker bit after each of its three parts.
    std::uint32_t Time(std::size_t at) const {
        if ((U8(at) & 1) == 0 || (U8(at + 2) & 1) == 0 || (U8(at + 4) & 1) == 0)
            Fail(at, "a time stamp without its marker bits");
        // The parts have 3, 15 and 15 bits. The bytes 0x21 0x00 0x05 0xBF 0x21 give (2 << 15) +
        // (191 << 7) + 16 = 90000, one second of the 90 kHz clock.
        return (U8(at) >> 1 & 0x07) << 30 | U8(at + 1) << 22 | (U8(at + 2) >> 1) << 15 | U8(at + 3) << 7 |
               U8(at + 4) >> 1;
    }

    // The top bits of byte 4 tell the form: 0010 is MPEG-1, with a header of 12 bytes, and 01 is
    // MPEG-2, with 14 bytes and up to seven more of stuffing.
    void ReadPackHeader(Pack& pack) {
        const unsigned first = U8(4);
        if (first >> 4 == 0x2) {
            pack.scr = Time(4);
            at_ = 12;
            return;
        }
        if (first >> 6 != 0x1) Fail(4, "a pack header of neither MPEG-1 nor MPEG-2");
        pack.mpeg2 = true;
        const unsigned b4 = U8(4), b6 = U8(6), b8 = U8(8);
        // Marker bits split the clock into runs of 3, 2 + 8 + 5 and 2 + 8 + 5 bits, so each piece
        // is shifted to its own place. The clock's extension is not kept.
        pack.scr = (b4 >> 3 & 0x07) << 30 | (b4 & 0x03) << 28 | U8(5) << 20 | (b6 >> 3) << 15 |
                   (b6 & 0x03) << 13 | U8(7) << 5 | b8 >> 3;
        const std::size_t stuffing = U8(13) & 0x07;
        for (std::size_t at = 14; at < 14 + stuffing; ++at) {
            if (U8(at) != 0xFF) Fail(at, "pack header stuffing that is not 0xFF");
        }
        at_ = 14 + stuffing;
    }

    /// The streams that the system header names.
    std::vector<std::uint8_t> ReadSystemHeader() {
        constexpr std::size_t kFixedPart = 6;
        // The length leaves out the start code and itself, six bytes. A length of 12 ends the
        // header at at_ + 18, which leaves room for two stream entries of three bytes.
        const std::size_t end = at_ + 6 + U16(at_ + 4);
        if (end > bytes_.size()) Fail(at_, "a system header that runs past the end of its pack");
        std::vector<std::uint8_t> streams;
        for (std::size_t entry = at_ + 6 + kFixedPart; entry < end; entry += 3) {
            if (entry + 3 > end || (U8(entry) & 0x80) == 0)
                Fail(entry, "a system header stream entry cut short or without its stream id");
            streams.push_back(bytes_[entry]);
        }
        at_ = end;
        return streams;
    }

    Packet ReadPacket(bool mpeg2) {
        Packet packet;
        packet.stream_id = bytes_[at_ + 3];
        const std::size_t end = at_ + 6 + U16(at_ + 4);
        if (end > bytes_.size())
            Fail(at_,
                 "a packet of " + std::to_string(end - at_) + " bytes that runs past the end of its pack");
        std::size_t field = at_ + 6;
        // Padding and private stream 2 have no header fields, so their payload starts right after
        // the length.
        if (packet.stream_id != kPadding && packet.stream_id != kPrivate2)
            field = mpeg2 ? ReadPESHeader(packet, field) : ReadMPEG1Header(packet, field);
        // Must come before the subtraction below, which is unsigned and would wrap to a huge size.
        if (field > end) Fail(at_, "a packet header longer than its packet");
        packet.payload_offset = field;
        packet.payload_size = end - field;
        at_ = end;
        return packet;
    }

    // The order is fixed: stuffing, the optional buffer size, then time stamps or a single 0x0F.
    // Returns the offset of the first payload byte.
    std::size_t ReadMPEG1Header(Packet& packet, std::size_t field) {
        while (U8(field) == 0xFF) {
            ++packet.stuffing;
            ++field;
        }
        if (packet.stuffing > kMostMPEG1Stuffing) Fail(field, "more stuffing than a packet header may hold");
        if (U8(field) >> 6 == 0x1) field += 2;  // the decoder buffer's size
        switch (U8(field) >> 4) {
            case 0x2: packet.pts = Time(field); return field + 5;
            case 0x3:
                packet.pts = Time(field);
                packet.dts = Time(field + 5);
                return field + 10;
            default:
                if (U8(field) != 0x0F)
                    Fail(field, "a packet header that ends in neither time stamps nor 0x0F");
                return field + 1;
        }
    }

    // The third byte counts the header bytes that follow it. With a PTS alone and a count of 8,
    // five bytes are the time stamp, three must be 0xFF, and the payload starts at field + 11.
    std::size_t ReadPESHeader(Packet& packet, std::size_t field) {
        if (U8(field) >> 6 != 0x2) Fail(field, "a PES header without its '10'");
        const unsigned flags = U8(field + 1);
        const std::size_t data_end = field + 3 + U8(field + 2);
        std::size_t at = field + 3;
        // The bit is set in both 10 and 11, so either brings a PTS; only 11 adds a DTS.
        if (flags >> 6 & 0x2) {
            packet.pts = Time(at);
            at += 5;
        }
        if ((flags >> 6) == 0x3) {
            packet.dts = Time(at);
            at += 5;
        }
        if (flags & 0x01) {
            const unsigned extension = U8(at++);
            if (extension & 0x10) at += 2;  // the decoder buffer's size
        }
        for (; at < data_end; ++at) {
            if (U8(at) != 0xFF) Fail(at, "PES header stuffing that is not 0xFF");
            ++packet.stuffing;
        }
        return data_end;
    }

    Bytes bytes_;
    std::size_t index_;
    std::size_t at_ = 0;
};

}  // namespace

// An empty track passes the size check and gives no packs. Messages number the packs from 0 within
// the track.
std::vector<Pack> ReadPacks(Bytes track) {
    if (track.size() % kPackSize != 0)
        throw Violation("a track of " + std::to_string(track.size()) + " bytes, not whole sectors");
    std::vector<Pack> packs;
    for (std::size_t index = 0; index * kPackSize < track.size(); ++index)
        packs.push_back(PackReader(track.subspan(index * kPackSize, kPackSize), index).Read());
    return packs;
}

// Returns null if the pack has no video. Otherwise the pointer leads into pack.packets, so the
// pack must outlive it and keep its packets unchanged.
const Packet* FirstVideoPacket(const Pack& pack) {
    const auto video = std::ranges::find_if(pack.packets, [](const Packet& packet) {
        return packet.stream_id >= 0xE0 && packet.stream_id <= 0xEF;
    });
    return video == pack.packets.end() ? nullptr : &*video;
}

}  // namespace vcdcheck
