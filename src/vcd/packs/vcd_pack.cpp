#include "vcd/packs/vcd_pack.h"

#include <algorithm>
#include <array>

#include "core/media/stream_id.h"
#include "vcd/packs/pack_writer.h"

namespace {

// 1,411,200 bit/s of 2,324-byte packs at 75 a second, in units of 50 bytes a second.
constexpr std::uint32_t kMuxRate = 3528;
constexpr std::size_t kPackHeaderSize = 12;
constexpr std::size_t kEndCodeSize = 4;
// An audio pack leaves 20 bytes of its sector unused after its packets.
constexpr std::size_t kAudioTail = 20;
// What a packet may hold after its 6 bytes of start code and length.
constexpr std::uint32_t kVideoPacketLength = 2306;
constexpr std::uint32_t kAudioPacketLength = kVideoPacketLength - kAudioTail;
constexpr std::size_t kSmallestPaddingPacket = 8;

constexpr std::uint8_t kStillVideo = ::stream_id::kVideo + 1;
constexpr std::uint8_t kHighResStill = ::stream_id::kVideo + 2;

struct BufferBound {
    std::uint8_t scale;
    std::uint16_t size;  // in units of 128 bytes at scale 0, of 1,024 at scale 1
};
constexpr BufferBound kAudioBuffer = {0, 32};
constexpr BufferBound kVideoBuffer = {1, 46};
constexpr BufferBound kHighResBuffer = {1, 230};

BufferBound BufferOf(std::uint8_t stream_id) {
    if (stream_id == kHighResStill) return kHighResBuffer;
    return stream_id < ::stream_id::kVideo ? kAudioBuffer : kVideoBuffer;
}

std::size_t TailOf(std::uint8_t stream_id) {
    return stream_id == ::stream_id::kAudio || stream_id == ::stream_id::kAudio + 1 ? kAudioTail : 0;
}

void PutPackHeader(PackWriter& out, std::uint32_t scr) {
    out.StartCode(0xBA);
    out.Time(0x2, scr);
    out.Rate(kMuxRate);
}

/// Padding of fewer than 8 bytes is bare; a padding packet of even length opens with one more 0xFF.
void PutPadding(PackWriter& out, std::size_t count) {
    if (count < kSmallestPaddingPacket) return out.Fill(count, 0xFF);
    out.StartCode(::stream_id::kPadding);
    out.U16(static_cast<std::uint32_t>(count - 6));
    std::size_t rest = count - 6;
    if (count % 2 == 0) {
        out.Byte(0xFF);
        --rest;
    }
    out.Byte(0x0F);
    out.Fill(rest - 1, 0xFF);
}

void PutSystemHeader(PackWriter& out, std::uint8_t stream_id) {
    const bool audio = stream_id < ::stream_id::kVideo;
    const bool high_res = stream_id == kHighResStill;
    out.StartCode(0xBB);
    out.U16(high_res ? 12 : 9);
    out.Rate(kMuxRate);
    const std::uint8_t audio_bound = audio ? 1 : 0;
    const std::uint8_t constrained = stream_id < kStillVideo ? 1 : 0;
    out.Byte(static_cast<std::uint8_t>(audio_bound << 2 | constrained));
    const std::uint8_t video_bound = audio ? 0 : (stream_id > kStillVideo ? 2 : 1);
    out.Byte(static_cast<std::uint8_t>(0xE0 | video_bound));  // both locks, a marker
    out.Byte(0xFF);
    if (high_res) {
        out.Byte(kStillVideo);
        out.BufferSize(0x3, kVideoBuffer.scale, kVideoBuffer.size);
    }
    out.Byte(stream_id);
    const BufferBound bound = high_res ? kHighResBuffer : BufferOf(stream_id);
    out.BufferSize(0x3, bound.scale, bound.size);
}

}  // namespace

CDPack::Subheader VcdPack::SubheaderFor(std::uint8_t stream_id, std::uint8_t coding) const {
    const bool item = Track().GetIsSPItem();
    return {.file = static_cast<std::uint8_t>(item ? 1 : Track().GetAVTrackNo() + 1),
            .channel = static_cast<std::uint8_t>(item ? (Track().GetMPEGType() == 1 ? 3 : 2) : 1),
            .submode = static_cast<std::uint8_t>(kSubmodeRealTime | kSubmodeForm2 |
                                                 (IsAudio(stream_id) ? kSubmodeAudio : kSubmodeVideo)),
            .coding = coding};
}

void VcdPack::WriteEmptyPack(std::uint32_t scr, std::uint8_t stream_id, bool with_subheader,
                             std::span<std::uint8_t> buffer) const {
    PackWriter out(PutSubheader(SubheaderFor(stream_id, 0x1F), with_subheader, buffer));
    PutPackHeader(out, scr);
    PutSystemHeader(out, stream_id);
    PutPadding(out, out.Rest().size() - TailOf(stream_id));
    out.Fill(TailOf(stream_id), 0x00);
    out.Finish();
}

void VcdPack::WriteDataPack(const SVCDPackInfo& pack, bool with_subheader, std::span<std::uint8_t> buffer) {
    const std::uint8_t id = pack.stream_id;
    const bool item = Track().GetIsSPItem();
    const std::uint8_t coding = item ? (Track().GetMPEGType() == 1 ? 0x3F : 0x1F) : 0x0F;
    Subheader subheader = SubheaderFor(id, coding);
    if (pack.ends_marked_unit) subheader.submode |= kSubmodeEndOfRecord;
    if (pack.is_last) subheader.submode |= item ? kSubmodeEndOfFile | kSubmodeTrigger : kSubmodeEndOfFile;
    PackWriter out(PutSubheader(subheader, with_subheader, buffer));

    // A sector without stream data holds a pack of padding alone: the track stays one system stream whose
    // clock runs on at the mux rate, for the players that read it as such.
    if (pack.padding_bytes == kPackSize) {
        PutPackHeader(out, pack.scr);
        PutPadding(out, out.Rest().size());
        return out.Finish();
    }

    const bool end_code = pack.kind == SVCDPackInfo::Kind::ClosesStream;
    const std::size_t tail = TailOf(id);
    PutPackHeader(out, pack.scr);
    if (end_code && pack.data_bytes == 0) {
        // A stream's closing pack carries its end code alone.
        PutPadding(out, out.Rest().size() - kEndCodeSize - tail);
    } else {
        const bool timestamps = pack.pts != 0;
        const std::uint32_t length = (tail ? kAudioPacketLength : kVideoPacketLength) -
                                     (end_code ? kEndCodeSize : 0) - pack.padding_bytes;
        out.StartCode(id);
        out.U16(length);
        const std::size_t packet_start = out.Position();

        // Stuffing comes first; a packet without time stamps says so with 0x0F after its buffer field, in
        // place of its last stuffing byte.
        const bool marker = !timestamps && pack.stuffing_bytes > 0;
        out.Fill(pack.stuffing_bytes - (marker ? 1 : 0), 0xFF);
        if (pack.kind == SVCDPackInfo::Kind::StatesBufferSize) {
            const BufferBound bound = BufferOf(id);
            out.BufferSize(0x1, bound.scale, bound.size);
        }
        if (marker) out.Byte(0x0F);
        if (timestamps && IsAudio(id)) {
            out.Time(0x2, pack.pts);
        } else if (timestamps) {
            out.Time(0x3, pack.pts);
            out.Time(0x1, pack.dts);
        }
        Payload().Read(out.Take(pack.data_bytes));
        if (out.Position() - packet_start != length)
            QK_X::Throw(msg::kInternalSoftwareError, "a packet whose length its plan does not give");
        PutPadding(out, pack.padding_bytes);
    }
    if (end_code) out.StartCode(0xB9);
    out.Fill(tail, 0x00);
    out.Finish();
}
