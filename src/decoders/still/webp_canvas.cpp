#include "decoders/still/webp_canvas.h"

#include <algorithm>
#include <array>
#include <string>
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

// The size that a bitstream chunk declares, `chunk` holding its first bytes from its id on.
std::optional<PiSize> BitstreamSizeOf(std::span<const std::uint8_t> chunk) {
    constexpr std::size_t kData = kDataAt - kChunkAt;
    const std::string_view id = TextAt(chunk, 0);
    if (id == "VP8 ") {
        if (!std::equal(std::begin(kKeyFrameStart), std::end(kKeyFrameStart), chunk.begin() + kData + 3))
            return std::nullopt;
        constexpr std::size_t kWidth = kLossyWidthAt - kChunkAt;
        return PiSize{static_cast<std::int32_t>(LittleEndian(chunk, kWidth, 2) & kFourteenBits),
                      static_cast<std::int32_t>(LittleEndian(chunk, kWidth + 2, 2) & kFourteenBits)};
    }
    if (id == "VP8L") {
        if (chunk[kData] != kLosslessSignature) return std::nullopt;
        const std::uint32_t bits = LittleEndian(chunk, kData + 1, 4);
        return PiSize{static_cast<std::int32_t>((bits & kFourteenBits) + 1),
                      static_cast<std::int32_t>((bits >> 14 & kFourteenBits) + 1)};
    }
    return std::nullopt;
}

// The extended header's flags: the file is an animation of frames in "ANMF" chunks.
constexpr std::uint8_t kAnimationFlag = 0x02;
constexpr std::size_t kChunkHeader = 8;

using ChunkBytes = std::array<std::uint8_t, kHeadBytes - kChunkAt>;

// The first chunk of a file with an extended header that holds a picture: its bitstream, or an animation's
// first frame; none where the chunks end without one. Chunks of others, such as a colour profile, alpha and
// any the format may gain, are passed over however many there are.
std::optional<ChunkBytes> FirstPictureChunk(const ReadAt& read) {
    ChunkBytes chunk{};
    for (std::int64_t at = kChunkAt; read(at, std::span(chunk).first(kChunkHeader));) {
        const std::string_view id = TextAt(chunk, 0);
        if (id == "VP8 " || id == "VP8L" || id == "ANMF") {
            if (!read(at, chunk)) return std::nullopt;
            return chunk;
        }
        const std::uint32_t size = LittleEndian(chunk, 4, 4);
        at += static_cast<std::int64_t>(kChunkHeader) + size + size % 2;
    }
    return std::nullopt;
}

bool IsExtended(std::span<const std::uint8_t> head) {
    return SizeOf(head) && TextAt(head, kChunkAt) == "VP8X";
}

}  // namespace

std::optional<PiSize> SizeOf(std::span<const std::uint8_t> head) {
    if (head.size() < kHeadBytes || TextAt(head, 0) != "RIFF" || TextAt(head, kFormAt) != "WEBP")
        return std::nullopt;
    const std::string_view chunk = TextAt(head, kChunkAt);
    if (chunk == "VP8 " || chunk == "VP8L") return BitstreamSizeOf(head.subspan(kChunkAt));
    if (chunk == "VP8X") {
        return PiSize{static_cast<std::int32_t>(LittleEndian(head, kCanvasAt, 3) + 1),
                      static_cast<std::int32_t>(LittleEndian(head, kCanvasAt + 3, 3) + 1)};
    }
    return std::nullopt;
}

std::optional<platform::media::HeaderFieldFault> CanvasFault(std::span<const std::uint8_t> head,
                                                             const ReadAt& read) {
    if (!IsExtended(head) || (head[kDataAt] & kAnimationFlag) != 0) return std::nullopt;
    const PiSize canvas = *SizeOf(head);
    const std::optional<ChunkBytes> chunk = FirstPictureChunk(read);
    if (!chunk) return std::nullopt;
    const std::string_view id = TextAt(*chunk, 0);
    const std::optional<PiSize> picture = BitstreamSizeOf(*chunk);
    if (!picture || *picture == canvas) return std::nullopt;
    const bool width = picture->width != canvas.width;
    return platform::media::HeaderFieldFault{
        "its \"VP8X\" chunk gives a canvas of " + std::to_string(canvas.width) + " x " +
            std::to_string(canvas.height) + " pixels",
        width ? "Canvas Width Minus One" : "Canvas Height Minus One",
        ", where its \"" + std::string(id.substr(0, id.find_last_not_of(' ') + 1)) +
            "\" chunk holds a picture of " + std::to_string(picture->width) + " x " +
            std::to_string(picture->height)};
}

std::optional<platform::media::HeaderFieldFault> AnimationFault(std::span<const std::uint8_t> head,
                                                                const ReadAt& read) {
    if (!IsExtended(head)) return std::nullopt;
    const std::optional<ChunkBytes> chunk = FirstPictureChunk(read);
    if (!chunk || TextAt(*chunk, 0) != "ANMF") return std::nullopt;
    constexpr char kNotRead[] =
        ", a form of WebP that is not read: a still is read from a WebP of one picture";
    if ((head[kDataAt] & kAnimationFlag) != 0)
        return platform::media::HeaderFieldFault{"its \"VP8X\" chunk marks it as an animation", "Animation",
                                                 kNotRead};
    return platform::media::HeaderFieldFault{
        "it holds its picture as a frame of an animation, in an \"ANMF\" chunk", "Chunk FourCC", kNotRead};
}

}  // namespace WebPCanvas
