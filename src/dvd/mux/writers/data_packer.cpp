/*
 * Lays out one sector from front to back: pack header, packet header, substream header, payload,
 * and where planned a sequence end code and a padding packet. `CDataPacker::Pack` makes a builder
 * for a single pack; sizes and flags come from the pack's `ChunkPlan`, ids and buffer sizes from a
 * table by track type. The payload comes from the track accessor, whose position carries over
 * between packs, so packs that share a track must be written in the order in which the plan takes
 * its units. DIVX packs take a shorter path that reads no track.
 */
#include "dvd/mux/writers/data_packer.h"

#include <array>
#include <filesystem>
#include <sstream>

#include "core/errors/mux_messages.h"
#include "core/media/pes_header.h"
#include "core/media/start_code.h"
#include "core/media/stream_id.h"
#include "dvd/mux/packs/pack_list_iterator.h"
#include "dvd/mux/tracks/track_es_accessor.h"
#include "dvd/plan/pgc_time.h"
#include "platform/media/audio_formats.h"
#include "sessions/stream_params.h"

namespace {

// The two bytes of flags in a packet's header.
constexpr std::uint8_t kMPEG2Original = 0x81;
constexpr std::uint8_t kScrambled = 0x10;
constexpr std::uint8_t kHasPTS = 0x80;
constexpr std::uint8_t kHasDTS = 0x40;
constexpr std::uint8_t kHasExtension = 0x01;

// The extension that states the size of the decoder's buffer.
constexpr std::uint8_t kOnlyBufferField = 0x1E;
// Marks the top two bits of the field. The format's `buffer_bound` is ORed in below them, so it
// must stay under 0x4000 and bring the scale bit along with the size.
constexpr std::uint16_t kBufferFieldPrefix = 0b01 << 14;

// The header of linear PCM.
constexpr std::uint32_t kFramesPerGroup = 20;
constexpr std::uint8_t kEmphasis = 0x80;
constexpr std::uint8_t kMute = 0x40;
constexpr std::uint8_t kDoubleRate = 0x10;

constexpr std::array<std::uint8_t, 8> kDIVXSignature = {'D', 'I', 'V', 'X', '1', '.', '0', '#'};
constexpr std::array<std::uint8_t, 2> kDTSSyncStart = {0x7F, 0xFE};
constexpr std::size_t kMostLeadingZerosChecked = 20;

/// How the packets of one type of stream name it.
struct PacketFormat {
    TrackType type;
    bool is_private;  ///< It is a substream of private stream 1.
    std::uint8_t first_id;
    std::uint8_t number_mask;
    std::uint16_t buffer_bound;
};

// clang-format off
constexpr PacketFormat kPacketFormats[] = {
    {TrackType::Video, false, stream_id::kVideo,         0,                                   buffer_bound::kVideo},
    {TrackType::MPA,   false, stream_id::kAudio,         substream_id::kAudioNumberMask,      buffer_bound::kMPEGAudio},
    {TrackType::AC3,   true,  substream_id::kAC3,        substream_id::kAudioNumberMask,      buffer_bound::kPrivate1},
    {TrackType::DTS,   true,  substream_id::kDTS,        substream_id::kAudioNumberMask,      buffer_bound::kPrivate1},
    {TrackType::PCM,   true,  substream_id::kLPCM,       substream_id::kAudioNumberMask,      buffer_bound::kPrivate1},
    {TrackType::SPU,   true,  substream_id::kSubpicture, substream_id::kSubpictureNumberMask, buffer_bound::kPrivate1},
    {TrackType::DIVX,  true,  substream_id::kDIVX,       0,                                   buffer_bound::kPrivate1},
};
// clang-format on

const PacketFormat& FormatOf(TrackType type) {
    // A type without a row, such as NAV, throws here, before anything of the sector is written.
    const auto format = std::ranges::find(kPacketFormats, type, &PacketFormat::type);
    if (format == std::end(kPacketFormats)) QK_X::Throw(msg::kIllegalStreamTypeInVOB);
    return *format;
}

bool BeginsWithStartCode(std::span<const std::uint8_t> bytes) {
    const auto first = std::ranges::find_if(bytes, [](std::uint8_t byte) { return byte != 0; });
    // Zeros may precede a start code, so 00 00 00 01 passes and 00 01 does not. Bytes that are all
    // zero, or begin with more than 20 zeros, pass as well, since the code may lie further on.
    const std::size_t zeros = first - bytes.begin();
    return first == bytes.end() || zeros > kMostLeadingZerosChecked || (zeros >= 2 && *first == 1);
}

/// One data pack, in the order of its bytes.
class CDataPackBuilder : CPackBuilder {
public:
    CDataPackBuilder(const PackListIterator& pack, PackBuffer sector, CTrackESAccessor* track)
        : CPackBuilder(sector),
          pack_(pack),
          plan_(pack.Plan()),
          format_(FormatOf(pack.GetKey().type)),
          track_(track) {}

    void Write(bool scrambled) {
        WritePackHeader(pack_.GetSCR());
        if (format_.type == TrackType::DIVX) return WriteDIVXPacket(scrambled);

        const std::size_t padding = SizeOf(ChunkKind::PESPadding);
        WritePESPacketHeader(scrambled, SizeOf(ChunkKind::Stuffing), padding);
        // Must precede the payload: for PCM it takes the parameters of the track's current
        // segment, and reading the payload can move the track to the next one.
        WriteSubstreamHeader();
        WritePayload();
        // The sizes of the track's units leave this code out, so it is written here and not read
        // from the track.
        if (plan_.HasSequenceEnd()) WriteStartCode(start_code::kSequenceEnd);
        if (padding != 0) WritePaddingPacket();
    }

private:
    // Where the mask is 0, as for video and DIVX, the track number has no effect on the id.
    std::uint8_t Id() const { return format_.first_id | (pack_.GetKey().number & format_.number_mask); }

    std::size_t SizeOf(ChunkKind kind) const {
        // A chunk that the plan does not have counts as 0 bytes, so callers need not ask whether
        // it exists.
        const auto chunk = std::ranges::find(plan_.GetChunks(), kind, &Chunk::kind);
        return chunk != plan_.GetChunks().end() ? chunk->size : 0;
    }

    void WritePESPacketHeader(bool scrambled, std::size_t stuffing, std::size_t padding) {
        const bool pts = plan_.HasPTS();
        const bool dts = plan_.HasDTS();
        const bool states_buffer = pack_.IsFirstPackOfList();

        // The length is whatever room the sector still has, less the padding packet's share, so
        // the pack header must be written already. A private stream is named here by the shared
        // id; its own follows in the substream header.
        WritePacketHeader(format_.is_private ? stream_id::kPrivate1 : Id(),
                          GetRoom() - kPacketHeaderSize - padding);
        PutU8(kMPEG2Original | (scrambled ? kScrambled : 0));
        PutU8((pts ? kHasPTS : 0) | (dts ? kHasDTS : 0) | (states_buffer ? kHasExtension : 0));
        // Counts the optional fields after this byte, and must equal what the lines below write.
        // The flags add as 0 or 1: with both stamps of 5 bytes, the buffer field of 3 and no
        // stuffing, it is 2 * 5 + 3 = 13.
        PutU8((pts + dts) * pes::kTimeStampSize + (states_buffer ? pes::kBufferFieldSize : 0) + stuffing);

        if (pts) WriteTimeStamp(dts ? Stamp::PTSBeforeDTS : Stamp::PTSAlone, plan_.GetStartTime());
        if (dts) WriteTimeStamp(Stamp::DTS, plan_.GetTime());
        if (states_buffer) {
            PutU8(kOnlyBufferField);
            PutU16BE(kBufferFieldPrefix | format_.buffer_bound);
        }
        WriteStuffing(stuffing);
    }

    void WriteDIVXPacket(bool scrambled) {
        // With no padding the packet claims all the room that is left, which the zeros after the
        // signature then fill.
        WritePESPacketHeader(scrambled, 0, 0);
        PutU8(Id());
        Put(kDIVXSignature);
        Fill(GetRoom(), 0);
    }

    void WriteSubstreamHeader() {
        if (!format_.is_private) return;
        PutU8(Id());
        if (format_.type == TrackType::SPU) return;

        // The pointer counts from its own last byte to the first frame that starts in the pack.
        const AUPosition& position = pack_.GetPosition();
        // A payload that begins inside a frame has that frame's remainder to pass before the first
        // new one starts.
        const bool inside_frame = position.GetOffset() != 0;
        const std::uint32_t rest_of_header =
            SizeOf(ChunkKind::PrivateHeader) - substream_id::kAudioHeaderSize;
        PutU8(plan_.GetAUStarts());
        // With 3 more bytes of header, a frame that starts the payload gives 1 + 3 + 0 = 4; with
        // 100 bytes of an earlier frame in front, it gives 104.
        PutU16BE(1 + rest_of_header + (inside_frame ? position.GetBytesLeftInAU() : 0));
        // The frame number is that of the first frame to start in the pack, hence one more when
        // the payload begins inside a frame.
        if (format_.type == TrackType::PCM) WriteLPCMAttributes(position.GetAU().GetIndex() + inside_frame);
    }

    void WriteLPCMAttributes(std::uint32_t first_frame) {
        // Linear PCM cannot do without a track, although the payload can: a null track, or
        // parameters of another kind, throws.
        const auto* pcm = track_ ? dynamic_cast<const CStreamParamPCM*>(&track_->GetAudioFormat()) : nullptr;
        if (!pcm) QK_X::ThrowQKErr(QK_X::kAssertionCode);

        // 16, 20 and 24 bits become 0, 1 and 2, which go into the top two bits of the second byte.
        const std::uint32_t quantization = (pcm->bits_per_sample - 16) / 4;
        // The frame number wraps within its group: frame 45 is written as 5.
        PutU8((pcm->emphasis ? kEmphasis : 0) | (pcm->mute ? kMute : 0) | first_frame % kFramesPerGroup);
        PutU8(quantization << 6 | (pcm->sampling_rate != kDVDSamplingRate ? kDoubleRate : 0) |
              (pcm->channels - 1));
        PutU8(pcm->dynamic_range_control);
    }

    void WritePayload() {
        if (!track_) return Fill(pack_.GetPayloadBytes(), 0);

        const std::span payload = Take(pack_.GetPayloadBytes());
        // Taken before the read, which moves on to the next segment once it reaches the end of one.
        const CTrackESAccessor::Place place = track_->GetPlace();
        // Any result but 0 is a failure code. The payload is a view of the sector, so the bytes
        // land in their final place without a copy.
        if (const CTrackESAccessor::Result failure = track_->ReadBytes(payload)) ThrowReadFailure(failure);
        CheckAlignment(payload, place);
    }

    // Media that have changed since their import, or a damaged session, no longer have the units where the
    // plan expects them.
    void CheckAlignment(std::span<const std::uint8_t> payload, const CTrackESAccessor::Place& place) const {
        // A video payload is checked only when a GOP starts at its first byte, since a payload
        // that begins elsewhere need not open with a start code.
        const AUPosition& position = pack_.GetPosition();
        if (format_.type == TrackType::Video) {
            const bool starts_gop = position.GetOffset() == 0 && position.GetAU().IsGOPStart();
            if (starts_gop && !BeginsWithStartCode(payload))
                track_->ThrowMisplacedGOP(place, msg::kNoStartCodeAtGOP);
        } else if (format_.type == TrackType::DTS) {
            if (!std::ranges::equal(payload.first(kDTSSyncStart.size()), kDTSSyncStart))
                ThrowAtPack(msg::kNoDTSFrameStart);
        }
    }

    Ticks Time() const {
        // Without a PTS in the packet, the time of the unit at the start of the payload stands in,
        // so an error can still say where it happened.
        return plan_.HasPTS() ? plan_.GetStartTime() : pack_.GetPosition().GetAU().GetPTS();
    }

    [[noreturn]] void ThrowAtPack(const DidedMessage& message) const {
        throw pgc_error(message, MakePGCTime(pack_.GetList().GetVOB(), Time()));
    }

    [[noreturn]] void ThrowReadFailure(CTrackESAccessor::Result code) const {
        std::ostringstream text;
        // The stream is named by the media file that failed, where it named one.
        const std::string& file = track_->GetFailureFile();
        // Only the file's name is shown, without its folders; if the stream named no file, the
        // name is left empty.
        text << "Error reading data from stream " << std::filesystem::path(file).filename().string()
             << ". Time = " << TicksToSeconds(Time()) << " seconds.";
        track_->ThrowFailure(code, text.str());
    }

    const PackListIterator& pack_;
    const ChunkPlan& plan_;
    const PacketFormat& format_;
    CTrackESAccessor* track_;
};

}  // namespace

void CDataPacker::Pack(const PackListIterator& pack, bool scrambled, PackBuffer sector,
                       CTrackESAccessor* track) {
    CDataPackBuilder(pack, sector, track).Write(scrambled);
}
