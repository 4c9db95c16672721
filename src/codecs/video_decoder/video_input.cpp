#include "codecs/video_decoder/video_input.h"

#include "codecs/mpeg_video/syntax.h"
#include "codecs/simple_exception.h"
#include "core/errors/trace.h"
#include "core/media/pes_header.h"
#include "core/media/stream_id.h"
#include "storage/rtstream/rt_stream.h"

namespace MpegVideo {
namespace {

// The rest of the longer pack header of MPEG-2 is passed over by the search for the next start code.
constexpr int kMpeg1PackHeaderRest = 8;

constexpr std::array<std::uint8_t, start_code::kSize> kSequenceEnd = {0, 0, 1, start_code::kSequenceEnd};

constexpr int kStuffingByte = 0xFF;
constexpr int kNoTimeStamps = 0x0F;

bool StartsMpeg2Header(int byte) { return byte >> 6 == 0b10; }
bool StartsBufferSize(int byte) { return byte >> 6 == 0b01; }
bool StartsOneTimeStamp(int byte) { return byte >> 4 == 0b0010; }
bool StartsTwoTimeStamps(int byte) { return byte >> 4 == 0b0011; }

}  // namespace

VideoInput::VideoInput(rt_stream& source, std::int64_t position, Container container)
    : source_(source), container_(container), ended_(source.set_read_pos(position) != 0) {}

std::uint8_t VideoInput::NextByte() {
    if (container_ == Container::ProgramStream && !ended_) {
        while (payload_left_ <= 0 && !ended_) ReadPacketHeaders();
        --payload_left_;
    }
    const std::uint8_t byte = ReadByte();
    return ended_ ? kSequenceEnd[bytes_past_end_++ % kSequenceEnd.size()] : byte;
}

std::uint8_t VideoInput::ReadByte() {
    if (next_ == filled_ && !ended_) {
        filled_ = source_.read(buffer_).count;
        next_ = 0;
        ended_ = filled_ == 0;
    }
    return ended_ ? 0 : buffer_[next_++];
}

int VideoInput::ReadWord() {
    const int high = ReadByte();
    return high << 8 | ReadByte();
}

void VideoInput::Skip(int count) {
    for (int i = 0; i < count; ++i) ReadByte();
}

std::uint8_t VideoInput::ReadStartCode() {
    std::uint32_t code = UINT32_MAX;
    while (code >> 8 != kStartCodePrefix && !ended_) code = code << 8 | ReadByte();
    return ended_ ? start_code::kProgramEnd : static_cast<std::uint8_t>(code);
}

void VideoInput::ReadPacketHeaders() {
    const std::uint8_t code = ReadStartCode();
    if (code < start_code::kProgramEnd) {
        DebugPrintf("Unexpected startcode %08x in system layer\n", kStartCodePrefix << 8 | code);
        throw simple_exception("Unexpected startcode in system layer.");
    }
    switch (code) {
        case start_code::kProgramEnd: ended_ = true; break;
        case start_code::kPack: Skip(kMpeg1PackHeaderRest); break;
        case stream_id::kVideo:
            payload_left_ = ReadWord();
            payload_left_ -= SkipVideoPacketHeader();
            break;
        default: Skip(ReadWord());
    }
}

/// Returns how many bytes the header has after the packet's length field.
int VideoInput::SkipVideoPacketHeader() {
    int size = 0;
    const auto read = [&] {
        ++size;
        return ReadByte();
    };
    const auto skip = [&](int count) {
        Skip(count);
        return size += count;
    };

    int byte = read();
    if (StartsMpeg2Header(byte)) {
        DebugPrintf("MPEG-2 PES packet\n");
        skip(1);  // flags
        return skip(read());
    }

    while (byte == kStuffingByte) byte = read();
    if (StartsBufferSize(byte)) {
        skip(1);
        byte = read();
    }
    if (StartsOneTimeStamp(byte)) return skip(pes::kTimeStampSize - 1);
    if (StartsTwoTimeStamps(byte)) return skip(2 * pes::kTimeStampSize - 1);
    if (byte == kNoTimeStamps || ended_) return size;

    DebugPrintf("Error in packet header\n");
    throw simple_exception("Error in packet header.");
}

}  // namespace MpegVideo
