// The rate of a FLAC stream as its STREAMINFO block and its first frame give it.
//
// A FLAC stream opens with "fLaC" and metadata blocks, each of a header of 4 bytes (a flag of the last
// block, its type and a 24-bit length); the first is the STREAMINFO, whose rate is its bits 80 to 99. A
// frame's header opens with the sync code 0xFFF8 or 0xFFF9 and gives a code of its rate, which is its own
// or that of the STREAMINFO, and ends with a CRC-8 of polynomial 0x07 over the header.

#include "platform/media/flac_frames.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/byte_window.h"
#include "platform/media/media_input.h"

namespace platform::media {
namespace {

constexpr std::uint8_t kLastBlock = 0x80;
constexpr std::uint8_t kBlockTypeMask = 0x7F;
constexpr std::uint8_t kStreamInfoType = 0;
constexpr std::size_t kBlockHeader = 4;
// The longest header of a frame: its 4 bytes, a number of 7, a size of 2, a rate of 2 and its checksum.
constexpr std::size_t kLongestFrameHeader = 16;
constexpr std::size_t kId3Header = 10;

std::uint8_t HeaderChecksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) != 0 ? std::uint8_t(crc << 1 ^ 0x07) : std::uint8_t(crc << 1);
    }
    return crc;
}

/// The rate that a frame's header gives of itself, in Hz: 0 where it takes the STREAMINFO's; nothing where
/// `frame` opens with no whole header of a frame.
std::optional<std::uint32_t> FrameRate(std::span<const std::uint8_t> frame) {
    if (frame.size() < 6 || frame[0] != 0xFF || (frame[1] & 0xFE) != 0xF8) return std::nullopt;
    const std::uint8_t size_code = frame[2] >> 4, rate_code = frame[2] & 0x0F;
    if (rate_code == 0x0F) return std::nullopt;
    // The frame's or the first sample's number, coded as UTF-8 is: a byte of no leading 1, or as many bytes
    // as its first has of them, 2 to 7.
    std::size_t at = 4;
    std::size_t ones = 0;
    while (ones < 8 && (frame[at] << ones & 0x80) != 0) ++ones;
    if (ones == 1 || ones == 8) return std::nullopt;
    at += ones == 0 ? 1 : ones;
    if (size_code == 6) at += 1;
    if (size_code == 7) at += 2;
    const std::size_t rate_bytes = rate_code == 12 ? 1 : rate_code == 13 || rate_code == 14 ? 2 : 0;
    if (frame.size() < at + rate_bytes + 1) return std::nullopt;
    std::uint32_t given = 0;
    for (std::size_t i = 0; i < rate_bytes; ++i) given = given << 8 | frame[at + i];
    at += rate_bytes;
    if (HeaderChecksum(frame.first(at)) != frame[at]) return std::nullopt;
    constexpr std::array<std::uint32_t, 12> kRates{0,     88200, 176400, 192000, 8000,  16000,
                                                   22050, 24000, 32000,  44100,  48000, 96000};
    if (rate_code < kRates.size()) return kRates[rate_code];
    return rate_code == 12 ? given * 1000 : rate_code == 13 ? given : given * 10;
}

}  // namespace

std::optional<HeaderFieldFault> FlacRateFault(std::span<const std::uint8_t> stream_info,
                                              std::span<const std::uint8_t> frame, std::uint64_t frame_at) {
    if (stream_info.size() < kStreamInfoBytes) return std::nullopt;
    const std::uint32_t rate = std::uint32_t(stream_info[10]) << 12 | std::uint32_t(stream_info[11]) << 4 |
                               std::uint32_t(stream_info[12]) >> 4;
    const std::optional<std::uint32_t> own = FrameRate(frame);
    if (!own || *own == 0 || *own == rate) return std::nullopt;
    return HeaderFieldFault{"its STREAMINFO block gives a rate of " + std::to_string(rate) + " Hz",
                            "sample rate",
                            ", where its first frame, at byte " + std::to_string(frame_at) + ", gives " +
                                std::to_string(*own) + " Hz"};
}

std::optional<HeaderFieldFault> FindFlacDamage(MediaInput& input) {
    ByteWindow window(input);
    std::array<std::uint8_t, kId3Header> id3{};
    std::uint64_t at = 0;
    if (window.Read(0, id3) == id3.size() && std::memcmp(id3.data(), "ID3", 3) == 0) {
        // Its size is of four bytes of 7 bits, after its header.
        std::uint64_t size = 0;
        for (std::size_t i = 6; i < kId3Header; ++i) size = size << 7 | (id3[i] & 0x7F);
        at = kId3Header + size;
    }
    std::array<std::uint8_t, 4> magic{};
    if (window.Read(at, magic) < magic.size() || std::memcmp(magic.data(), "fLaC", 4) != 0)
        return std::nullopt;
    at += magic.size();
    std::array<std::uint8_t, kStreamInfoBytes> stream_info{};
    bool has_stream_info = false;
    for (bool last = false; !last;) {
        std::array<std::uint8_t, kBlockHeader> header{};
        if (window.Read(at, header) < header.size()) return std::nullopt;
        last = (header[0] & kLastBlock) != 0;
        const std::uint32_t length =
            std::uint32_t(header[1]) << 16 | std::uint32_t(header[2]) << 8 | header[3];
        if ((header[0] & kBlockTypeMask) == kStreamInfoType && length >= kStreamInfoBytes)
            has_stream_info = window.Read(at + kBlockHeader, stream_info) == stream_info.size();
        at += kBlockHeader + length;
    }
    if (!has_stream_info) return std::nullopt;
    std::array<std::uint8_t, kLongestFrameHeader> frame{};
    const std::size_t read = window.Read(at, frame);
    return FlacRateFault(stream_info, std::span(frame).first(read), at);
}

}  // namespace platform::media
