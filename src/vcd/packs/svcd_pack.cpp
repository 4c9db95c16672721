/*
 * Builds the packs of a stream in a fixed order: pack header, then a system header or one packet,
 * then padding and perhaps an end code. The sizes come from the plan in SVCDPackInfo, and the code
 * checks them against what it writes instead of correcting them. Data packs draw on the shared
 * payload reader, so they must be written in stream order. The subheader is also kept between
 * calls, which lets an empty pack repeat the last data pack's.
 */
#include "vcd/packs/svcd_pack.h"

#include <algorithm>

#include "core/media/stream_id.h"
#include "core/util/bcd.h"
#include "core/util/sector.h"
#include "vcd/packs/pack_writer.h"

namespace {

// 2,788,800 bit/s of 2,324-byte packs at 150 a second, in units of 50 bytes a second.
constexpr std::uint32_t kMuxRate = 6972;
constexpr std::size_t kEndCodeSize = 4;
// What a 2,324-byte pack leaves for a packet after 14 bytes of pack header and 6 of start code and
// length.
constexpr std::uint32_t kPacketLength = 2304;
// A closing pack holds its padding and the end code.
constexpr std::size_t kClosingPadding = 2306;
constexpr std::size_t kSmallestPaddingPacket = 8;
constexpr std::uint8_t kSecondAudio = ::stream_id::kAudio + 1;

// The scan information: user data whose tag and length say so, and four addresses of 3 bytes.
constexpr std::size_t kScanInformationSize = 18;
constexpr std::uint8_t kScanInformationTag = 0x10;
// Counts the tag, this byte and the 12 address bytes, 14 in all; the start code brings the total
// to 18.
constexpr std::uint8_t kScanInformationLength = 0x0E;
constexpr std::uint8_t kSliceStartCode = 0x01;

// The size counts units of 128 bytes at scale 0 and of 1,024 at scale 1, so the bounds below are
// 4,096 bytes for audio and 235,520 for video.
struct BufferBound {
    std::uint8_t scale;
    std::uint16_t size;
};
constexpr BufferBound kAudioBuffer = {0, 32};
constexpr BufferBound kVideoBuffer = {1, 230};

/// Two decimal digits of a number.
constexpr std::uint8_t ToBCD(std::uint32_t value) { return static_cast<std::uint8_t>(ToBcd(value % 100)); }

// Writes 14 bytes, on which kPacketLength and kClosingPadding rely. An SCR of 90,000, one second,
// gives 44 00 16 FC 84 01, and the mux rate gives 00 6C F3.
void PutPackHeader(PackWriter& out, std::uint32_t scr) {
    out.StartCode(0xBA);
    // '01', the SCR in parts of 3, 15 and 15 bits, each followed by a marker, then an extension of 0.
    out.Byte(static_cast<std::uint8_t>(0x44 | (scr >> 27 & 0x18) | (scr >> 28 & 0x03)));
    out.Byte(static_cast<std::uint8_t>(scr >> 20));
    out.Byte(static_cast<std::uint8_t>((scr >> 12 & 0xF8) | 0x04 | (scr >> 13 & 0x03)));
    out.Byte(static_cast<std::uint8_t>(scr >> 5));
    out.Byte(static_cast<std::uint8_t>((scr << 3 & 0xF8) | 0x04));
    out.Byte(0x01);
    // The mux rate, two markers, reserved bits and no pack stuffing.
    out.Byte(static_cast<std::uint8_t>(kMuxRate >> 14));
    out.Byte(static_cast<std::uint8_t>(kMuxRate >> 6));
    out.Byte(static_cast<std::uint8_t>(kMuxRate << 2 | 0x03));
    out.Byte(0xF8);
}

// Fills exactly `count` bytes. A padding packet needs 6 bytes for its start code and length, so
// fewer than 8 bytes are written as bare 0xFF, and 0 writes nothing. A count of 18 gives a packet
// with length 12.
void PutPadding(PackWriter& out, std::size_t count) {
    if (count < kSmallestPaddingPacket) return out.Fill(count, 0xFF);
    out.StartCode(::stream_id::kPadding);
    out.U16(static_cast<std::uint32_t>(count - 6));
    out.Fill(count - 6, 0xFF);
}

/// A sector number as minutes, seconds and frames in BCD; bit 7 of the seconds and of the frames is set.
void PutScanAddress(PackWriter& out, std::uint32_t sector) {
    if (sector == SvcdPack::kNoScanAddress) return out.Fill(3, 0xFF);
    const cd::Msf msf = cd::Msf::Of(sector);
    out.Byte(ToBCD(msf.minute));
    // BCD seconds and frames stay below 0x80, so bit 7 is free for the mark: 25 seconds become
    // 0xA5.
    out.Byte(static_cast<std::uint8_t>(0x80 | ToBCD(msf.second)));
    out.Byte(static_cast<std::uint8_t>(0x80 | ToBCD(msf.frame)));
}

void PutScanInformation(PackWriter& out, const SvcdPack::ScanAddresses& scan) {
    out.StartCode(0xB2);
    out.Byte(kScanInformationTag);
    out.Byte(kScanInformationLength);
    for (const std::uint32_t sector : scan) PutScanAddress(out, sector);
}

/// Where the first slice starts, or the end of `bytes` when no slice starts in them.
std::size_t FindFirstSlice(std::span<const std::uint8_t> bytes) {
    // Adding to i instead of subtracting from the size keeps spans shorter than 4 bytes from
    // wrapping around. A start code cut off by the end of the bytes counts as not found.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == kSliceStartCode)
            return i;
    }
    return bytes.size();
}

}  // namespace

// These subheader values serve an empty pack written before the first data pack; WriteDataPack
// then replaces the submode.
SvcdPack::SvcdPack(const ZREditor& project, const SVCDTrackEditor& track, const TrackEditor& project_track,
                   std::uint32_t first_segment, std::uint8_t stream_id, const AVTrackEditor& stream)
    : CDPack(project, track, project_track, first_segment, stream_id, stream),
      subheader_{.file = 1,
                 .channel = 1,
                 .submode = kSubmodeRealTime | kSubmodeForm2 | kSubmodeVideo,
                 .coding = 0x80} {}

void SvcdPack::WriteEmptyPack(std::uint32_t scr, std::uint32_t audio_streams, bool with_subheader,
                              std::span<std::uint8_t> buffer) const {
    if (audio_streams > 2) QK_X::Throw(msg::kInternalSoftwareError, "more than two audio streams");
    PackWriter out(PutSubheader(subheader_, with_subheader, buffer));
    PutPackHeader(out, scr);

    out.StartCode(0xBB);
    // The 9 bytes are the rate (3), the two bound bytes, the 0x7F byte and the video entry (3).
    // Two audio streams make it 15.
    out.U16(9 + 3 * audio_streams);
    out.Rate(kMuxRate);
    out.Byte(static_cast<std::uint8_t>(audio_streams << 2));  // not fixed, not constrained
    out.Byte(0xE1);                                           // both locks, a marker, one video stream
    out.Byte(0x7F);
    out.Byte(GetStreamID());
    out.BufferSize(0x3, kVideoBuffer.scale, kVideoBuffer.size);
    for (std::uint32_t audio = 0; audio < audio_streams; ++audio) {
        out.Byte(static_cast<std::uint8_t>(::stream_id::kAudio + audio));
        out.BufferSize(0x3, kAudioBuffer.scale, kAudioBuffer.size);
    }
    // Padding takes whatever the system header leaves, 2,289 bytes with two audio streams, so the
    // pack comes out full.
    PutPadding(out, out.Rest().size());
    out.Finish();
}

void SvcdPack::WriteDataPack(const SVCDPackInfo& pack, const ScanAddresses& scan, bool with_subheader,
                             std::span<std::uint8_t> buffer) {
    const bool audio = IsAudio(GetStreamID());
    // Rebuilt for each pack, since subheader_ outlives the call and the end bits of an earlier
    // pack would otherwise remain.
    subheader_.submode = kSubmodeRealTime | kSubmodeForm2 | (audio ? kSubmodeAudio : kSubmodeVideo);
    if (pack.ends_marked_unit) subheader_.submode |= kSubmodeEndOfRecord;
    if (pack.is_last)
        subheader_.submode |= Track().GetIsSPItem() ? kSubmodeEndOfFile | kSubmodeTrigger : kSubmodeEndOfFile;
    PackWriter out(PutSubheader(subheader_, with_subheader, buffer));
    PutPackHeader(out, pack.scr);

    const bool end_code = pack.kind == SVCDPackInfo::Kind::ClosesStream;
    // 14 bytes of header, 2,306 of padding and 4 of end code fill the sector. This path returns
    // before the payload is touched, so it uses up no stream bytes.
    if (end_code && pack.padding_bytes == kClosingPadding) {
        PutPadding(out, kClosingPadding);
        out.StartCode(0xB9);
        return out.Finish();
    }

    // A pts of 0 stands for a packet without time stamps; such a video packet gets no scan
    // information either.
    const bool timestamps = pack.pts != 0;
    const bool extension = pack.kind == SVCDPackInfo::Kind::StatesBufferSize;
    const bool scan_information = timestamps && !audio;
    // Both checks must come before the read: the first keeps it within stream_bytes, the second
    // keeps the subtraction of 18 from wrapping around.
    if (pack.data_bytes > CDPack::kPackSize)
        QK_X::Throw(msg::kInternalSoftwareError, "a pack longer than its sector");
    if (scan_information && pack.data_bytes < kScanInformationSize)
        QK_X::Throw(msg::kInternalSoftwareError,
                    "a time-stamped picture without room for its scan information");

    // The stream bytes come first, to find the first slice: without one, the room for the scan information
    // becomes padding.
    std::array<std::uint8_t, CDPack::kPackSize> stream_bytes;
    // The planned data_bytes include the scan information, so 2,291 planned bytes of a
    // time-stamped video packet take 2,273 from the stream.
    const std::size_t stream_count = pack.data_bytes - (scan_information ? kScanInformationSize : 0);
    Payload().Read(std::span(stream_bytes).first(stream_count));
    const std::size_t slice =
        scan_information ? FindFirstSlice(std::span(stream_bytes).first(stream_count)) : stream_count;
    const bool has_slice = slice < stream_count;
    // Without a slice the packet shrinks by 18 bytes and the padding grows by as much, which keeps
    // the pack's size.
    const std::size_t padding =
        pack.padding_bytes + (scan_information && !has_slice ? kScanInformationSize : 0);

    out.StartCode(GetStreamID());
    // The length counts what follows this field. With no end code it is 2,304 without padding, and
    // 2,286 when the scan information's 18 bytes become padding.
    out.U16(static_cast<std::uint32_t>(kPacketLength - (end_code ? kEndCodeSize : 0) - padding));
    const std::size_t packet_start = out.Position();
    out.Byte(0x81);
    // '10' announces a PTS alone, '11' a PTS and a DTS; audio packets carry no DTS.
    const std::uint8_t pts_dts = timestamps ? (audio ? 0x2 : 0x3) : 0x0;
    out.Byte(static_cast<std::uint8_t>(pts_dts << 6 | (extension ? 0x01 : 0x00)));
    // Header bytes after this one: 5 for a PTS or 10 for both times, 3 for the extension, and the
    // stuffing. A video packet with times, extension and 2 stuffing bytes states 15.
    out.Byte(static_cast<std::uint8_t>((timestamps ? (audio ? 5 : 10) : 0) + (extension ? 3 : 0) +
                                       pack.stuffing_bytes));
    if (timestamps && audio) {
        out.Time(0x2, pack.pts);
    } else if (timestamps) {
        out.Time(0x3, pack.pts);
        out.Time(0x1, pack.dts);
    }
    if (extension) {
        out.Byte(0x1E);  // a P-STD buffer field follows
        const BufferBound bound = audio ? kAudioBuffer : kVideoBuffer;
        out.BufferSize(0x1, bound.scale, bound.size);
    }
    out.Fill(pack.stuffing_bytes, 0xFF);
    // The scan information goes between the picture's headers and its first slice, so the stream
    // bytes are split there and none are lost.
    if (scan_information && has_slice) {
        out.Bytes(std::span(stream_bytes).first(slice));
        PutScanInformation(out, scan);
        out.Bytes(std::span(stream_bytes).subspan(slice, stream_count - slice));
    } else {
        out.Bytes(std::span(stream_bytes).first(stream_count));
    }
    // Compares the bytes written with the length already stated. A video packet with 3 fixed
    // bytes, 10 of time stamps and 2,291 of data reaches 2,304; a plan that adds up differently
    // throws here.
    if (out.Position() - packet_start + 6 != 6 + kPacketLength - (end_code ? kEndCodeSize : 0) - padding)
        QK_X::Throw(msg::kInternalSoftwareError, "a packet whose length its plan does not give");
    PutPadding(out, padding);
    // The end code comes after the padding, as the pack's last 4 bytes; the packet length above
    // already left room for it.
    if (end_code) out.StartCode(0xB9);
    out.Finish();
}
