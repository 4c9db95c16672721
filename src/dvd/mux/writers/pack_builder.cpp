/*
 * Writes the parts of a pack in the order in which they are called for. The bytes pass through
 * Take, which cuts them off the front of `rest_`, so the writers keep no offsets and a write past
 * the sector throws. Packets begin through WritePacketHeader, and the clock fields are put
 * together by Marked and MarkedTime.
 */
#include "dvd/mux/writers/pack_builder.h"

#include <cstring>
#include <utility>

#include "core/errors/qk_x.h"
#include "core/media/start_code.h"
#include "core/media/stream_id.h"

namespace {

constexpr std::uint8_t kFiller = 0xFF;

// 10.08 Mbit/s, in units of 50 bytes a second.
constexpr std::uint32_t kMuxRate = 25'200;
constexpr std::uint8_t kNoPackStuffing = 0xF8;

// Counts the bytes after the length field: 3 for the rate, 3 single ones, and 3 for each of the
// four entries of kStreamBounds. It must change with that table.
constexpr std::size_t kSystemHeaderLength = 18;
constexpr std::uint8_t kLockedClocksAndOneVideoStream = 0xE1;
constexpr std::uint8_t kNoPacketRateRestriction = 0x7F;
constexpr std::uint8_t kAllAudioStreams = 0xB8;
constexpr std::uint8_t kAllVideoStreams = 0xB9;
constexpr std::uint16_t kBoundPrefix = 0b11 << 14;

constexpr std::pair<std::uint8_t, std::uint16_t> kStreamBounds[] = {
    {kAllVideoStreams, buffer_bound::kVideo},
    {kAllAudioStreams, buffer_bound::kMPEGAudio},
    {stream_id::kPrivate1, buffer_bound::kPrivate1},
    {stream_id::kPrivate2, buffer_bound::kPrivate2},
};

// A marker bit follows each group of a field's bits, so that no run of zeros can imitate a start code.
constexpr std::uint64_t Marked(std::uint64_t before, int width, std::uint64_t bits) {
    // Bits above `width` are dropped, so callers only need to shift. Marked(1, 3, 0b101) gives
    // 0b11011.
    return (before << width | (bits & ((1u << width) - 1))) << 1 | 1;
}

// The 33 bits of a time, in groups of 3, 15 and 15 after `prefix`.
constexpr std::uint64_t MarkedTime(std::uint64_t prefix, Ticks time) {
    const std::uint32_t base = To90kHz(time);
    return Marked(Marked(Marked(prefix, 3, base >> 30), 15, base >> 15), 15, base);
}

}  // namespace

std::span<std::uint8_t> CPackBuilder::Take(std::size_t count) {
    if (count > rest_.size()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // The exchange returns the span as it was before the cut, and its first bytes are those asked
    // for.
    return std::exchange(rest_, rest_.subspan(count)).first(count);
}

void CPackBuilder::Fill(std::size_t count, std::uint8_t value) {
    std::memset(Take(count).data(), value, count);
}

void CPackBuilder::WriteStartCode(std::uint8_t code) {
    Put(start_code::kPrefix);
    PutU8(code);
}

void CPackBuilder::WritePackHeader(Ticks scr) {
    constexpr std::uint64_t kMPEG2 = 0b01;
    WriteStartCode(start_code::kPack);
    // Two bits of prefix, 36 of marked time and 10 for the extension with its marker fill the 48
    // bits.
    StoreBigEndian<std::uint64_t, 6>(Take(6).data(),
                                     Marked(MarkedTime(kMPEG2, scr), 9, scr % kTicksPer90kHz));
    StoreBigEndian<std::uint32_t, 3>(Take(3).data(), kMuxRate << 2 | 0b11);
    PutU8(kNoPackStuffing);
}

void CPackBuilder::WriteSystemHeader(std::uint8_t audio_bound) {
    WritePacketHeader(start_code::kSystemHeader, kSystemHeaderLength);
    // A marker on either side of the 22 bits of the rate makes up three bytes, here 0x80C4E1.
    StoreBigEndian<std::uint64_t, 3>(Take(3).data(), Marked(1, 22, kMuxRate));
    PutU8(audio_bound << 2);
    PutU8(kLockedClocksAndOneVideoStream);
    PutU8(kNoPacketRateRestriction);
    for (const auto& [streams, bound] : kStreamBounds) {
        PutU8(streams);
        // The prefix takes the top two bits, above the unit bit and the count: the video bound of
        // 232 KiB becomes 0xE0E8.
        PutU16BE(kBoundPrefix | bound);
    }
}

void CPackBuilder::WritePacketHeader(std::uint8_t stream_id, std::size_t length) {
    WriteStartCode(stream_id);
    PutU16BE(static_cast<std::uint32_t>(length));
}

void CPackBuilder::WriteTimeStamp(Stamp kind, Ticks time) {
    StoreBigEndian<std::uint64_t, pes::kTimeStampSize>(Take(pes::kTimeStampSize).data(),
                                                       MarkedTime(static_cast<std::uint64_t>(kind), time));
}

void CPackBuilder::WritePaddingPacket() {
    // The room is measured before the header takes its share: with 100 bytes left, the length is
    // 94 and as many bytes of filler follow. With fewer than 6 left, Take throws.
    WritePacketHeader(stream_id::kPadding, GetRoom() - kPacketHeaderSize);
    WriteStuffing(GetRoom());
}

void CPackBuilder::WriteStuffing(std::size_t count) { Fill(count, kFiller); }
