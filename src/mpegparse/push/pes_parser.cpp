/*
 * Cuts a stream into packets and splits each accepted one into header and payload. `PacketParser`
 * goes from start code to prefix to packet end, and `PESParser` grows one capture until the header
 * is whole, reports its timestamps and handles the payload. Both keep a state of their own, set
 * before bytes are requested, so that the next `Step` can resume wherever the input was cut.
 */
#include "mpegparse/push/pes_parser.h"

#include <utility>

#include "mpegparse/syntax/system_syntax.h"

namespace MPEGSystemStreamParser {

using namespace system_syntax;

void PacketParser::Step() {
    switch (state_) {
        case State::BetweenPackets:
            if (!PendingStartCode() || !AcceptsStreamId(*PendingStartCode())) return SkipToStartCode();
            state_ = State::Prefix;
            ClearCapture();
            return Capture(kPacketPrefixSize);
        case State::Prefix:
            // Set before `BeginPacket`, which may reject the packet and so change the state again.
            state_ = State::Inside;
            // The position is now behind the prefix, where the length starts to count: at 106 with
            // a length of 20, the packet ends at 126.
            packet_end_ = Position() + PacketLength(Captured());
            return BeginPacket();
        case State::Inside: return ContinuePacket();
        case State::Payload: return EndPacket();
    }
}

void PacketParser::PassPayload(Base* child) {
    state_ = State::Payload;
    PassBytes(child, BytesLeftInPacket());
}

void PacketParser::CaptureFromPacket(std::size_t count) {
    // Keeps a false length inside a header from reaching into the next packet or growing the
    // capture past its limit.
    if (count > BytesLeftInPacket() || Captured().size() + count > kCaptureLimit) return RejectPacket();
    Capture(count);
}

void PacketParser::RejectPacket() {
    // The state is reset first, so the parser is already between packets when the callback runs.
    EndPacket();
    OnError(mpeg_status::kMalformed);
}

void PacketParser::EndPacket() {
    state_ = State::BetweenPackets;
    Stop();
}

void PESParser::BeginPacket() {
    state_ = State::FieldStart;
    CaptureFromPacket(1);
}

void PESParser::ContinuePacket() {
    // `Payload` is the default next state; a branch that needs more header bytes replaces it. A
    // header that fails to parse is reported, but its payload is still handled.
    switch (std::exchange(state_, State::Payload)) {
        case State::FieldStart: return OnFieldStart();
        case State::MPEG2FixedHeader:
            state_ = State::MPEG2Header;
            return CaptureFromPacket(Captured().back());
        case State::MPEG1Header: ParseMPEG1PESHeader(Captured()); break;
        case State::MPEG2Header: ParseMPEG2PESHeader(Captured()); break;
        case State::Payload: break;
    }
    HandlePayload();
}

void PESParser::OnFieldStart() {
    const std::uint8_t first = Captured().back();
    if (IsMPEG2PESHeader(first)) {
        state_ = State::MPEG2FixedHeader;
        // The prefix and the first byte are already held, so 9 - 6 - 1 = 2 bytes are missing, the
        // last of which gives the length of the rest.
        return CaptureFromPacket(kMPEG2PESFixedHeaderSize - kPacketPrefixSize - 1);
    }
    const auto field = MPEG1HeaderFieldAt(first);
    if (!field) return RejectPacket();

    // The rest of this field, and the first byte of the next if there is one.
    state_ = field->is_last ? State::MPEG1Header : State::FieldStart;
    // For a two-byte field that is not the last, two more bytes bring its second byte and the
    // first of the next field, which `OnFieldStart` then examines.
    CaptureFromPacket(field->is_last ? field->size - 1 : field->size);
}

void PESParser::ParseMPEG1PESHeader(ByteSpan header) {
    const auto end = FindMPEG1HeaderEnd(header);
    if (!end) return OnError(mpeg_status::kMalformed);
    BitExtractor bits(header.subspan(end->offset));
    ReportTimestamps(bits, end->field.timestamps);
}

void PESParser::ParseMPEG2PESHeader(ByteSpan header) {
    ParseOrReport([&] {
        BitExtractor bits(header);
        bits.SkipBytes(kPacketPrefixSize + 1);
        const bool has_pts = bits.ReadFlag();
        const bool has_dts = bits.ReadFlag();
        // Two flags and 14 bits make two whole bytes, which puts the reader at the first
        // timestamp. A DTS flag without a PTS flag is ignored.
        bits.SkipBits(14);  // The other flags and PES_header_data_length.
        if (has_pts) ReportTimestamps(bits, has_dts ? 2 : 1);
    });
}

void PESParser::ReportTimestamps(BitExtractor& bits, unsigned count) {
    if (count > 0) OnPTS(bits.ReadTimestamp());
    if (count > 1) OnDTS(bits.ReadTimestamp());
}

}  // namespace MPEGSystemStreamParser
