/*
 * Decodes the two answers at fixed byte offsets, after copying them into a zero-filled array so
 * that a short answer is not read past its end. Neither function sends a command or keeps a
 * reference to the bytes.
 */
#include "devices/mmc/disc_answers.h"

#include <array>

#include "core/util/byte_order.h"
#include "core/util/sector.h"

namespace block_device {
namespace {

// The first `N` bytes of an answer, padded with zeros where the answer is shorter.
template <std::size_t N>
std::array<std::uint8_t, N> padded(std::span<const std::uint8_t> answer) {
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N && i < answer.size(); ++i) bytes[i] = answer[i];
    return bytes;
}

}  // namespace

disc_information disc_information::of(std::span<const std::uint8_t> answer) {
    const auto bytes = padded<24>(answer);
    disc_information disc;
    // With 0x1E in byte 2, the bit 0x10 makes the disc erasable, (0x1E >> 2) & 3 = 3 gives a
    // complete last session, and 0x1E & 3 = 2 a complete disc.
    disc.erasable = (bytes[2] & 0x10) != 0;
    disc.last_session = static_cast<session_state>((bytes[2] >> 2) & 0x03);
    disc.status = static_cast<disc_status>(bytes[2] & 0x03);
    disc.background_format = bytes[7] & 0x03;
    disc.last_lead_out_frames = cd::Msf{bytes[21], bytes[22], bytes[23]}.Sectors();
    return disc;
}

track_information track_information::of(std::span<const std::uint8_t> answer) {
    const auto bytes = padded<32>(answer);
    track_information track;
    track.reserved = (bytes[6] & 0x80) != 0;
    track.blank = (bytes[6] & 0x40) != 0;
    track.next_writable_valid = (bytes[7] & 0x01) != 0;
    // Filled in whether or not the valid bit is set, so a caller has to test `next_writable_valid`
    // before using it.
    track.next_writable = LoadBigEndian<std::uint32_t>(&bytes[12]);
    track.free_blocks = LoadBigEndian<std::uint32_t>(&bytes[16]);
    track.track_size = LoadBigEndian<std::uint32_t>(&bytes[24]);
    track.last_recorded = LoadBigEndian<std::uint32_t>(&bytes[28]);
    return track;
}

}  // namespace block_device
