/*
 * Takes apart the payloads of the two private streams. In stream 1 the first payload byte, the
 * sub-stream id, gives the size of the private header; that header is captured and reported, and
 * the rest goes to the parser kept for the id. In stream 2 the payload's size decides whether it
 * is captured whole, and its first byte then picks the callback.
 */
#include "mpegparse/push/private_stream_parsers.h"

namespace MPEGSystemStreamParser {
namespace {

// Braced initialisers run left to right, so the fields are read in stream order, four bytes in
// all.
AC3SubstreamHeader ReadAC3Header(BitExtractor& bits) {
    return {
        .sub_stream_id = bits.ReadBits<std::uint8_t>(8),
        .number_of_frame_headers = bits.ReadBits<std::uint8_t>(8),
        .first_access_unit_pointer = bits.ReadBits<std::uint16_t>(16),
    };
}

LPCMSubstreamHeader ReadLPCMHeader(BitExtractor& bits) {
    LPCMSubstreamHeader header{ReadAC3Header(bits)};
    header.audio_emphasis_flag = bits.ReadFlag();
    header.audio_mute_flag = bits.ReadFlag();
    bits.SkipBits(1);
    header.audio_frame_number = bits.ReadBits(5);
    header.quantization_word_length = bits.ReadBits(2);
    header.audio_sampling_frequency = bits.ReadBits(2);
    bits.SkipBits(1);
    header.number_of_audio_channels = bits.ReadBits(3);
    header.dynamic_range_control = bits.ReadBits(8);
    return header;
}

}  // namespace

// The pointer counts from the last byte of its field, byte 3 of the header. After a four-byte AC-3
// header, pointer 1 gives offset 4 and a result of 0; after a seven-byte LPCM header, pointer 10
// gives 13 and leaves 6. The minimum keeps the subtraction from wrapping when the offset falls
// inside the header, as with pointer 0.
std::size_t BytesBeforeAccessUnit(const AC3SubstreamHeader& header, std::size_t header_size) {
    const std::size_t offset = substream_id::kAudioHeaderSize - 1 + header.first_access_unit_pointer;
    return offset - std::min(offset, header_size);
}

std::size_t PS1PacketParser::SubstreamHeaderSize(std::uint8_t id) const {
    if (substream_id::IsLPCM(id)) return substream_id::kLPCMHeaderSize;
    if (substream_id::IsAC3(id)) return substream_id::kAudioHeaderSize;
    return substream_id::IsSubpicture(id) ? substream_id::kSubpictureHeaderSize : 0;
}

Base* PS1PacketParser::GetSubstreamParser(std::uint8_t id) {
    return substream_parsers_.Get(id, [&] { return CreateSubstreamParser(id); });
}

void PS1PacketParser::BeginPacket() {
    state_ = State::Start;
    PESParser::BeginPacket();
}

void PS1PacketParser::HandlePayload() {
    switch (state_) {
        case State::Start:
            if (BytesLeftInPacket() == 0) return PassPayload(nullptr);
            state_ = State::AfterId;
            // Drops the PES header, so that the id becomes the first captured byte; the rest of
            // the private header is appended to it.
            ClearCapture();
            return Capture(1);
        case State::AfterId: {
            const std::size_t header_size = SubstreamHeaderSize(Captured().front());
            if (header_size == 0) return PassPayload(nullptr);
            state_ = State::AfterHeader;
            // The id is already captured, hence one less.
            return CaptureFromPacket(header_size - 1);
        }
        case State::AfterHeader: return OnSubstreamHeaderCaptured();
        case State::AtFirstAccessUnit: return PassPayload(substream_parser_);
    }
}

void PS1PacketParser::OnSubstreamHeaderCaptured() {
    const std::uint8_t id = Captured().front();
    // Read before parsing, because a header callback may change the flag; only a change from off
    // to on restarts the count.
    const bool was_resetting = reset_count_;
    const std::size_t before_access_unit = ParseSubstreamHeader(Captured());
    // Must be asked before GetSubstreamParser, which may create the parser.
    const bool is_first_packet = !HasSubstreamParser(id);

    substream_parser_ = GetSubstreamParser(id);
    if (substream_parser_ && reset_count_ && !was_resetting) substream_parser_->ResetBytesOffered();
    // Later packets continue the sub-stream's data, so what precedes their first access unit is
    // passed on too.
    if (!substream_parser_ || !is_first_packet) return PassPayload(substream_parser_);

    // A longer skip would run into the next packet.
    if (before_access_unit > BytesLeftInPacket()) return RejectPacket();
    state_ = State::AtFirstAccessUnit;
    SkipBytes(before_access_unit);
}

std::size_t PS1PacketParser::ParseSubstreamHeader(ByteSpan bytes) {
    std::size_t before_access_unit = 0;
    ParseOrReport([&] {
        BitExtractor bits(bytes);
        if (substream_id::IsAC3(bytes.front())) {
            const AC3SubstreamHeader header = ReadAC3Header(bits);
            before_access_unit = BytesBeforeAccessUnit(header, bytes.size());
            OnAC3Header(header);
        } else if (substream_id::IsLPCM(bytes.front())) {
            const LPCMSubstreamHeader header = ReadLPCMHeader(bits);
            before_access_unit = BytesBeforeAccessUnit(header, bytes.size());
            OnLPCMHeader(header);
        }
    });
    return before_access_unit;
}

void PS1PacketParser::Finish() {
    PESParser::Finish();
    substream_parsers_.FinishAll();
}

void PS2PacketParser::BeginPacket() {
    const std::size_t length = BytesLeftInPacket();
    if (length != nav_pack::kPCIPayloadSize && length != nav_pack::kDSIPayloadSize)
        return PassPayload(nullptr);
    ClearCapture();
    Capture(length);
}

// Id and size must agree, so a PCI id on a payload of the DSI size reports nothing. The closing
// PassPayload has no bytes left to skip, but it ends the packet.
void PS2PacketParser::ContinuePacket() {
    const ByteSpan payload = Captured();
    const ByteSpan record = payload.subspan(1);
    if (payload.front() == substream_id::kPCI && payload.size() == nav_pack::kPCIPayloadSize)
        OnPCI(PCI_GI::FromBytes(record.first<PCI_GI::kSize>()));
    if (payload.front() == substream_id::kDSI && payload.size() == nav_pack::kDSIPayloadSize)
        OnDSI(DSI_GI::FromBytes(record.first<DSI_GI::kSize>()));
    PassPayload(nullptr);
}

}  // namespace MPEGSystemStreamParser
