/*
 * Pulls packets one at a time from a program stream, passing over pack and system headers on the
 * way. `Peek` looks ahead and puts the read position back, and `Skip` then makes the move. The
 * latest recognised pack header decides whether packets are taken as MPEG-1 or MPEG-2, which in
 * turn picks the branch in `Classify`. Packets lie in one shared buffer, so a new `Peek` ends the
 * life of the span before it.
 */
#include "mpegparse/packs/auto_pack_parser.h"

#include "core/errors/mpeg_status.h"
#include "core/errors/qk_x.h"
#include "core/media/stream_id.h"
#include "mpegparse/syntax/system_syntax.h"
#include "storage/rtstream/read_status.h"

using namespace system_syntax;

namespace {

std::size_t MPEG1HeaderSize(ByteSpan packet) {
    // Private stream 2 has no header fields after the prefix, so a search for them would misread
    // its data.
    if (start_code::Begins(packet, stream_id::kPrivate2)) return kPacketPrefixSize;
    const auto end = FindMPEG1HeaderEnd(packet);
    if (end) return end->offset + end->field.size;
    // Many multiplexers fill a padding packet from its first byte on.
    if (start_code::Begins(packet, stream_id::kPadding)) return packet.size();
    QK_X::ThrowDVDErr(mpeg_status::kBadData);
}

}  // namespace

bool AutoPackParser::NextPacket() {
    // The old packet points into `buffer_`, which is about to be overwritten. Clearing it also
    // leaves no stale packet behind when the answer is false.
    SetPacket({});
    auto code = NextStartCode();
    for (; code == start_code::kPack; code = NextStartCode()) SkipPackHeader();
    return code && code != start_code::kProgramEnd && ReadPacket();
}

PackInfo AutoPackParser::Classify() const {
    // The base class expects an MPEG-2 header. An MPEG-1 packet is judged by its stream id alone,
    // and gets its payload even when the kind is unknown.
    if (!is_mpeg1_ || Packet().empty()) return PackParser::Classify();
    PackInfo info = KindOfStream(Packet()[start_code::kSize - 1]);
    info.payload_offset = mpeg1_header_size_;
    info.payload = Packet().subspan(mpeg1_header_size_);
    return info;
}

ByteSpan AutoPackParser::Peek(std::size_t count) {
    const std::int64_t position = source_.get_read_pos();
    // Near the end the answer is shorter than `count`, so callers compare sizes before they use
    // it.
    buffer_.resize(std::clamp<std::int64_t>(source_.read_space(), 0, count));
    if (buffer_.empty()) return {};
    const rt_stream::transfer done = source_.read(buffer_);
    if (IsReadFailure(done.status)) QK_X::ThrowOSErr(done.status);
    QK_X::ThrowIfOSErr(source_.set_read_pos(position));
    return ByteSpan(buffer_).first(done.count);
}

void AutoPackParser::Skip(std::size_t count) {
    QK_X::ThrowIfOSErr(source_.advance_read_pos(std::clamp<std::int64_t>(source_.read_space(), 0, count)));
}

/// Only zeros may lie between packets.
std::optional<std::uint8_t> AutoPackParser::NextStartCode() {
    // Stays at the start code it finds. From 00 00 00 01 E0, one step past the first zero gives 00
    // 00 01 E0 and the answer E0.
    for (;; Skip(1)) {
        const ByteSpan bytes = Peek(start_code::kSize);
        if (start_code::Begins(bytes)) return bytes.back();
        // A bare prefix with no code byte after it is also the end of the data.
        if (bytes.empty() || std::ranges::equal(bytes, start_code::kPrefix)) return std::nullopt;
        if (bytes.front() != 0) QK_X::ThrowDVDErr(mpeg_status::kBadData);
    }
}

void AutoPackParser::SkipPackHeader() {
    const ByteSpan header = Peek(kMPEG2PackHeaderSize);
    if (header.size() < kMPEG2PackHeaderSize) return Skip(header.size());

    if (IsMPEG1Pack(header[start_code::kSize])) {
        is_mpeg1_ = true;
        Skip(kMPEG1PackHeaderSize);
    } else if (IsMPEG2Pack(header[start_code::kSize])) {
        is_mpeg1_ = false;
        Skip(kMPEG2PackHeaderSize + (header.back() & kPackStuffingMask));
    } else {
        // With an unknown pack type the size is unknown too, so the search resumes right behind
        // the start code and the MPEG version stays as it was.
        Skip(start_code::kSize);
    }

    const ByteSpan next = Peek(kPacketPrefixSize);
    if (next.size() == kPacketPrefixSize && start_code::Begins(next, start_code::kSystemHeader)) {
        Skip(kPacketPrefixSize + PacketLength(next));
    }
}

bool AutoPackParser::ReadPacket() {
    const ByteSpan prefix = Peek(kPacketPrefixSize);
    if (prefix.size() < kPacketPrefixSize) return false;
    const std::size_t size = kPacketPrefixSize + PacketLength(prefix);
    const ByteSpan packet = Peek(size);
    // A truncated last packet is an end, not an error, and the read position stays at its start.
    if (packet.size() < size) return false;

    // `Skip` leaves `buffer_` alone, so `packet` remains valid. Moving first also puts the stream
    // behind a packet whose MPEG-1 header makes the next step throw.
    Skip(size);
    if (is_mpeg1_) mpeg1_header_size_ = MPEG1HeaderSize(packet);
    SetPacket(packet);
    return true;
}
