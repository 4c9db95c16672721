#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "decoders/graph/media_type.h"

/// The records of a media type's format block, each field at the offset at which the media formats lay it
/// out (little-endian, packed). Readers check the block's length before they read a field.
namespace DirectShow {

struct FrameRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const FrameRect&) const = default;
};

/// The bitmap header of a picture: 40 bytes.
struct BitmapInfoHeader {
    static constexpr std::uint32_t kSize = 40;
    static constexpr std::uint32_t kCompressionRGB = 0;
    static constexpr std::uint32_t kCompressionBitFields = 3;

    std::uint32_t size = kSize;                   ///< 0
    std::int32_t width = 0;                       ///< 4
    std::int32_t height = 0;                      ///< 8; negative for rows stored top first
    std::uint16_t planes = 1;                     ///< 12
    std::uint16_t bitCount = 0;                   ///< 14
    std::uint32_t compression = kCompressionRGB;  ///< 16; a four-character code when compressed
    std::uint32_t sizeImage = 0;                  ///< 20
    std::int32_t xPelsPerMeter = 0;               ///< 24
    std::int32_t yPelsPerMeter = 0;               ///< 28
    std::uint32_t clrUsed = 0;                    ///< 32
    std::uint32_t clrImportant = 0;               ///< 36

    bool operator==(const BitmapInfoHeader&) const = default;
};

/// The video format of `FormatTypes::kVideoInfo` and `kMPEGVideo`: 88 bytes, the bitmap header at 48.
struct VideoInfoHeader {
    static constexpr std::size_t kSize = 88;
    static constexpr std::size_t kBitmapHeaderOffset = 48;

    FrameRect source;                  ///< 0
    FrameRect target;                  ///< 16
    std::uint32_t bitRate = 0;         ///< 32, bits per second
    std::uint32_t bitErrorRate = 0;    ///< 36
    std::int64_t avgTimePerFrame = 0;  ///< 40, 100 ns units
    BitmapInfoHeader bitmap;           ///< 48
};

/// The video format of `FormatTypes::kVideoInfo2`: 112 bytes, the bitmap header at 72.
struct VideoInfoHeader2 {
    static constexpr std::size_t kSize = 112;
    static constexpr std::size_t kBitmapHeaderOffset = 72;

    FrameRect source;                    ///< 0
    FrameRect target;                    ///< 16
    std::uint32_t bitRate = 0;           ///< 32
    std::uint32_t bitErrorRate = 0;      ///< 36
    std::int64_t avgTimePerFrame = 0;    ///< 40
    std::uint32_t interlaceFlags = 0;    ///< 48
    std::uint32_t copyProtectFlags = 0;  ///< 52
    std::uint32_t pictAspectRatioX = 0;  ///< 56
    std::uint32_t pictAspectRatioY = 0;  ///< 60
    std::uint32_t controlFlags = 0;      ///< 64
    std::uint32_t reserved2 = 0;         ///< 68
    BitmapInfoHeader bitmap;             ///< 72
};

/// An MPEG-1 video format: a `VideoInfoHeader`, then the start time code at 88, the length of the
/// sequence header at 92 and the header's bytes from 96.
struct MPEG1VideoInfo {
    static constexpr std::size_t kFixedSize = 96;

    VideoInfoHeader header;
    std::uint32_t startTimeCode = 0;
    std::vector<std::uint8_t> sequenceHeader;
};

/// The format of `FormatTypes::kMPEG2Video`: a `VideoInfoHeader2`, then the start time code at 112, the
/// length of the sequence header at 116, profile 120, level 124, flags 128 and the header's bytes from 132.
struct MPEG2VideoInfo {
    static constexpr std::size_t kFixedSize = 132;

    VideoInfoHeader2 header;
    std::uint32_t startTimeCode = 0;
    std::uint32_t profile = 0;
    std::uint32_t level = 0;
    std::uint32_t flags = 0;
    std::vector<std::uint8_t> sequenceHeader;
};

/// The sound format of `FormatTypes::kWaveFormatEx`: 18 bytes, then `extraSize` bytes of the coding's own.
struct WaveFormatEx {
    static constexpr std::size_t kSize = 18;
    static constexpr std::uint16_t kTagPCM = 1;

    std::uint16_t formatTag = 0;       ///< 0
    std::uint16_t channels = 0;        ///< 2
    std::uint32_t samplesPerSec = 0;   ///< 4
    std::uint32_t avgBytesPerSec = 0;  ///< 8
    std::uint16_t blockAlign = 0;      ///< 12
    std::uint16_t bitsPerSample = 0;   ///< 14
    std::vector<std::uint8_t> extra;   ///< its length at 16, the bytes from 18
};

// Writing a record gives the block's bytes.
std::vector<std::uint8_t> ToFormatBlock(const VideoInfoHeader& record);
std::vector<std::uint8_t> ToFormatBlock(const VideoInfoHeader2& record);
std::vector<std::uint8_t> ToFormatBlock(const MPEG1VideoInfo& record);
std::vector<std::uint8_t> ToFormatBlock(const MPEG2VideoInfo& record);
std::vector<std::uint8_t> ToFormatBlock(const WaveFormatEx& record);
std::vector<std::uint8_t> ToBytes(const BitmapInfoHeader& header);

// Reading one gives nothing when the block is too short for it.
std::optional<VideoInfoHeader> ReadVideoInfoHeader(std::span<const std::uint8_t> block);
std::optional<VideoInfoHeader2> ReadVideoInfoHeader2(std::span<const std::uint8_t> block);
std::optional<WaveFormatEx> ReadWaveFormatEx(std::span<const std::uint8_t> block);
std::optional<BitmapInfoHeader> ReadBitmapInfoHeader(std::span<const std::uint8_t> bytes);

/// Where the bitmap header of a video type lies in its format block: 48 bytes in for `kVideoInfo` and
/// `kMPEGVideo`, 72 for `kVideoInfo2` and `kMPEG2Video`; nothing for other formats or a short block.
std::optional<std::size_t> BitmapHeaderOffset(const MediaType& type);

/// The bitmap header of a video type, read where `BitmapHeaderOffset` places it.
std::optional<BitmapInfoHeader> FindBitmapHeader(const MediaType& type);

/// The average time per frame of a video type (100 ns units), from either video-info layout.
std::optional<std::int64_t> AverageTimePerFrame(const MediaType& type);

// Field access by offset, for records that callers patch in place.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int64_t ReadI64(std::span<const std::uint8_t> bytes, std::size_t offset);
void WriteU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void WriteU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);
void WriteI64(std::span<std::uint8_t> bytes, std::size_t offset, std::int64_t value);

/// An uncompressed video type of 24 or 32 bits, rows bottom first, with a `VideoInfoHeader` block.
MediaType MakeRGBVideoType(std::int32_t width, std::int32_t height, std::uint16_t bits,
                           std::int64_t avg_time_per_frame);

/// An uncompressed video type of planar 4:2:0 YUV, 12 bits a pixel and rows top first, with a
/// `VideoInfoHeader` block whose bitmap's compression is its four-character code.
MediaType MakeI420VideoType(std::int32_t width, std::int32_t height, std::int64_t avg_time_per_frame);

/// A PCM sound type with a `WaveFormatEx` block.
MediaType MakePCMAudioType(std::uint16_t channels, std::uint32_t sample_rate, std::uint16_t bits);

/// Bytes in one row of an uncompressed picture: rows are padded to 4 bytes.
constexpr std::uint32_t BitmapRowBytes(std::int32_t width, std::uint32_t bits) {
    return ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
}

}  // namespace DirectShow
