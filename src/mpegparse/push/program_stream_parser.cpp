/*
 * Finds the packs of a system or program stream and shares out the packets that follow them. A
 * step with a start code pending chooses by that code; any other step completes what state_ says
 * was being captured or skipped, then usually heads for the next start code. A second, smaller
 * parser looks at the first recognised start code of unknown input and hands everything from there
 * to a suitable child.
 */
#include "mpegparse/push/program_stream_parser.h"

#include "core/media/stream_id.h"
#include "mpegparse/syntax/system_syntax.h"

namespace MPEGSystemStreamParser {

using namespace system_syntax;

namespace {

// The stream entries after it cannot imitate a start code, so the search for the next one skips them.
constexpr std::size_t kSystemHeaderFixedSize = 12;

}  // namespace

void ProgramStreamParser::Step() {
    if (const auto code = PendingStartCode()) return OnStartCode(*code);

    switch (state_) {
        case State::SeekingPack: return SkipToStartCode();
        case State::BetweenPackets: break;
        case State::PackHeader: return OnPackHeaderCaptured();
        case State::MPEG2PackHeader: OnMPEG2PackHeader(Captured()); break;
        case State::SystemHeader: ParseSystemHeader(Captured()); break;
        case State::UnwantedPacket:
            // Skipping by the stated length, not by search, keeps payload bytes that resemble a
            // start code from being taken for one.
            state_ = State::BetweenPackets;
            return SkipBytes(PacketLength(Captured()));
    }
    state_ = State::BetweenPackets;
    SkipToStartCode();
}

void ProgramStreamParser::Finish() {
    StateMachineBase::Finish();
    sub_parsers_.FinishAll();
}

void ProgramStreamParser::OnStartCode(std::uint8_t code) {
    if (code == start_code::kPack) {
        // The pending start code is not yet counted, so this is the offset of its first byte.
        pack_start_ = Position();
        return CaptureHeader(State::PackHeader, kMPEG1PackHeaderSize);
    }
    if (state_ == State::SeekingPack || code < start_code::kPack) return SkipToStartCode();
    if (code == start_code::kSystemHeader) return CaptureHeader(State::SystemHeader, kSystemHeaderFixedSize);
    // The start code is still pending, so PassAll gives it to the sub-parser ahead of the packet's
    // other bytes.
    if (Base* sub_parser = sub_parsers_.Get(code, [&] { return CreateSubParser(code); }))
        return PassAll(sub_parser);
    CaptureHeader(State::UnwantedPacket, kPacketPrefixSize);
}

void ProgramStreamParser::OnPackHeaderCaptured() {
    const std::uint8_t first = Captured()[start_code::kSize];
    if (IsMPEG2Pack(first)) {
        state_ = State::MPEG2PackHeader;
        // Appends only the difference, so that Captured then holds the whole MPEG-2 header from
        // its start code on.
        return Capture(kMPEG2PackHeaderSize - kMPEG1PackHeaderSize);
    }
    // Chosen before the callbacks, so that the parser is already headed for the next start code if
    // one of them throws. The captured bytes stay as they are.
    SkipToStartCode();
    if (IsMPEG1Pack(first)) {
        state_ = State::BetweenPackets;
        OnMPEG1PackHeader(Captured());
    } else {
        // Packets after a malformed pack header are ignored until another pack begins.
        state_ = State::SeekingPack;
        OnError(mpeg_status::kMalformed);
    }
}

void ProgramStreamParser::CaptureHeader(State state, std::size_t size) {
    state_ = state;
    ClearCapture();
    Capture(size);
}

// The reads take 41 bits after the packet prefix, which fit in the fixed part that was captured.
void ProgramStreamParser::ParseSystemHeader(ByteSpan bytes) {
    ParseOrReport([&] {
        BitExtractor bits(bytes);
        bits.SkipBytes(kPacketPrefixSize);
        SystemHeader header;
        bits.SkipMarker();
        header.rate_bound = bits.ReadBits(22);
        bits.SkipMarker();
        header.audio_bound = bits.ReadBits(6);
        header.fixed_flag = bits.ReadFlag();
        header.CSPS_flag = bits.ReadFlag();
        header.system_audio_lock_flag = bits.ReadFlag();
        header.system_video_lock_flag = bits.ReadFlag();
        bits.SkipMarker();
        header.video_bound = bits.ReadBits(5);
        header.packet_rate_restriction_flag = bits.ReadFlag();
        OnSystemHeader(header);
    });
}

void MPEGStreamParser::Step() {
    const auto code = PendingStartCode();
    if (code == start_code::kSequenceHeader) {
        PassAll(GetVideoParser());
    } else if (code == start_code::kPack) {
        ProgramStreamParser* const parser = GetProgramStreamParser();
        // Must come before PassAll, which feeds the start code at once. With a pack at offset 100,
        // the child then reports PackStart as 100 and not 0.
        if (parser) parser->SetPosition(Position());
        PassAll(parser);
    } else if (code && (stream_id::IsAudio(*code) || stream_id::IsVideo(*code))) {
        PassAll(GetPESParser(*code));
    } else {
        SkipToStartCode();
    }
}

}  // namespace MPEGSystemStreamParser
