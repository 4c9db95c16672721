#include "decoders/still/webp_canvas.h"

#include <algorithm>
#include <string_view>

namespace WebPCanvas {
namespace {

// A RIFF file of the form "WEBP", whose first chunk holds the picture's size: a simple file's one bitstream,
// lossy ("VP8 ") or lossless ("VP8L"), or the extended header ("VP8X") before the chunks of others.
constexpr std::size_t kFormAt = 8;
constexpr std::size_t kChunkAt = 12;
constexpr std::size_t kDataAt = 20;
// A lossy key frame: a 3-byte frame tag and a 3-byte start code, then width and height in 14 bits each,
// little-endian, over 2 bits of scaling.
constexpr std::uint8_t kKeyFrameStart[] = {0x9D, 0x01, 0x2A};
constexpr std::size_t kLossyWidthAt = kDataAt + 6;
constexpr std::uint32_t kFourteenBits = 0x3FFF;
// A lossless bitstream: its signature byte, then width - 1 and height - 1 in 14 bits each, little-endian.
constexpr std::uint8_t kLosslessSignature = 0x2F;
// The extended header: 4 bytes of flags, then canvas width - 1 and height - 1 in 24 bits each.
constexpr std::size_t kCanvasAt = kDataAt + 4;

std::uint32_t LittleEndian(std::span<const std::uint8_t> head, std::size_t at, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes; i-- > 0;) value = value << 8 | head[at + i];
    return value;
}

std::string_view TextAt(std::span<const std::uint8_t> head, std::size_t at) {
    return {reinterpret_cast<const char*>(head.data() + at), 4};
}

}  // namespace

std::optional<PiSize> SizeOf(std::span<const std::uint8_t> head) {
    if (head.size() < kHeadBytes || TextAt(head, 0) != "RIFF" || TextAt(head, kFormAt) != "WEBP")
        return std::nullopt;
    const std::string_view chunk = TextAt(head, kChunkAt);
    if (chunk == "VP8 ") {
        if (!std::equal(std::begin(kKeyFrameStart), std::end(kKeyFrameStart), head.begin() + kDataAt + 3))
            return std::nullopt;
        const auto width = static_cast<std::int32_t>(LittleEndian(head, kLossyWidthAt, 2) & kFourteenBits);
        const auto height =
            static_cast<std::int32_t>(LittleEndian(head, kLossyWidthAt + 2, 2) & kFourteenBits);
        return PiSize{width, height};
    }
    if (chunk == "VP8L") {
        if (head[kDataAt] != kLosslessSignature) return std::nullopt;
        const std::uint32_t bits = LittleEndian(head, kDataAt + 1, 4);
        return PiSize{static_cast<std::int32_t>((bits & kFourteenBits) + 1),
                      static_cast<std::int32_t>((bits >> 14 & kFourteenBits) + 1)};
    }
    if (chunk == "VP8X") {
        return PiSize{static_cast<std::int32_t>(LittleEndian(head, kCanvasAt, 3) + 1),
                      static_cast<std::int32_t>(LittleEndian(head, kCanvasAt + 3, 3) + 1)};
    }
    return std::nullopt;
}

}  // namespace WebPCanvas
