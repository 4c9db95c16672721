#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "core/media/pes_header.h"
#include "core/util/byte_order.h"
#include "core/util/clock_ticks.h"
#include "core/util/sector.h"

/// The caller's memory for one pack.
using PackBuffer = std::span<std::uint8_t, kSectorSize>;

/// Writes one pack of an MPEG-2 program stream from front to back, in place.
class CPackBuilder {
public:
    /// A packet's start code and length.
    static constexpr std::size_t kPacketHeaderSize = 6;

    /// The first four bits of a time stamp.
    enum class Stamp : std::uint8_t { DTS = 0b0001, PTSAlone = 0b0010, PTSBeforeDTS = 0b0011 };

    explicit CPackBuilder(PackBuffer pack) : rest_(pack) {}

    std::size_t GetRoom() const { return rest_.size(); }
    /// The next bytes, for the caller to fill. Throws when they would reach past the pack.
    std::span<std::uint8_t> Take(std::size_t count);

    void PutU8(std::uint32_t value) { Take(1)[0] = static_cast<std::uint8_t>(value); }
    void PutU16BE(std::uint32_t value) { StoreBigEndian<std::uint32_t, 2>(Take(2).data(), value); }
    void Put(std::span<const std::uint8_t> bytes) { std::ranges::copy(bytes, Take(bytes.size()).begin()); }
    void Fill(std::size_t count, std::uint8_t value);

    void WriteStartCode(std::uint8_t code);
    void WritePackHeader(Ticks scr);
    void WriteSystemHeader(std::uint8_t audio_bound);
    /// `length` counts the bytes of the packet after this header.
    void WritePacketHeader(std::uint8_t stream_id, std::size_t length);
    void WriteTimeStamp(Stamp kind, Ticks time);
    /// Makes the rest of the pack a padding packet.
    void WritePaddingPacket();
    void WriteStuffing(std::size_t count);

private:
    std::span<std::uint8_t> rest_;
};

/// The size of a decoder's buffer as headers state it: a bit for the unit, then the number of units.
namespace buffer_bound {

inline constexpr std::uint16_t kInKibibytes = 1 << 13;  ///< Otherwise in units of 128 bytes.

inline constexpr std::uint16_t kVideo = kInKibibytes | 232;
inline constexpr std::uint16_t kMPEGAudio = 32;
inline constexpr std::uint16_t kPrivate1 = kInKibibytes | 58;
inline constexpr std::uint16_t kPrivate2 = kInKibibytes | 2;

}  // namespace buffer_bound
