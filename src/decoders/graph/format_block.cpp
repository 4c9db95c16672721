/*
 * Converts video and audio format records to the byte blocks that media types carry and back, and
 * builds complete media types for uncompressed video and PCM sound. Each number goes through
 * byte-by-byte helpers, low byte first, so the blocks don't depend on the machine's byte order or
 * on how the compiler pads a struct. Writers size the block first, fill in fields at fixed offsets
 * and append data of variable length last. The helpers don't check offsets; the record readers
 * compare the block's length once before using them and return nothing when it is too short.
 */
#include "decoders/graph/format_block.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "decoders/graph/guids.h"

namespace DirectShow {
namespace {

// Offsets of the fields that the two video-info layouts share.
constexpr std::size_t kSourceOffset = 0;
// Each rectangle takes 16 bytes, so the two fill bytes 0 to 31; two 4-byte rates follow, and the
// 8-byte frame time ends at byte 47.
constexpr std::size_t kTargetOffset = 16;
constexpr std::size_t kBitRateOffset = 32;
constexpr std::size_t kBitErrorRateOffset = 36;
constexpr std::size_t kAvgTimePerFrameOffset = 40;

// The second layout's fields between the frame time and its bitmap header.
constexpr std::size_t kInterlaceFlagsOffset = 48;
constexpr std::size_t kCopyProtectFlagsOffset = 52;
constexpr std::size_t kAspectXOffset = 56;
constexpr std::size_t kAspectYOffset = 60;
constexpr std::size_t kControlFlagsOffset = 64;
// The last of six 4-byte fields: together they fill bytes 48 to 71, so the second layout's bitmap
// header comes 24 bytes later than the first's.
constexpr std::size_t kReserved2Offset = 68;

// The MPEG layouts' fields after their video-info header.
constexpr std::size_t kMPEG1StartTimeCodeOffset = 88;
constexpr std::size_t kMPEG1SequenceHeaderLengthOffset = 92;
// The longer video-info header moves these fields by the same 24 bytes, from 88 to 112.
constexpr std::size_t kMPEG2StartTimeCodeOffset = 112;
constexpr std::size_t kMPEG2SequenceHeaderLengthOffset = 116;
constexpr std::size_t kMPEG2ProfileOffset = 120;
constexpr std::size_t kMPEG2LevelOffset = 124;
constexpr std::size_t kMPEG2FlagsOffset = 128;

constexpr std::size_t kRectSize = 16;

// Edges are signed but stored as plain 32-bit words: -1 is written as four FF bytes, and
// ReadRect's cast turns them back into -1.
void WriteRect(std::span<std::uint8_t> bytes, std::size_t offset, const FrameRect& rect) {
    WriteU32(bytes, offset, static_cast<std::uint32_t>(rect.left));
    WriteU32(bytes, offset + 4, static_cast<std::uint32_t>(rect.top));
    WriteU32(bytes, offset + 8, static_cast<std::uint32_t>(rect.right));
    WriteU32(bytes, offset + 12, static_cast<std::uint32_t>(rect.bottom));
}

FrameRect ReadRect(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return {static_cast<std::int32_t>(ReadU32(bytes, offset)),
            static_cast<std::int32_t>(ReadU32(bytes, offset + 4)),
            static_cast<std::int32_t>(ReadU32(bytes, offset + 8)),
            static_cast<std::int32_t>(ReadU32(bytes, offset + 12))};
}

// The field offsets count from the header's own start, so the same code serves a header on its own
// at offset 0 and one inside a video-info block. The size field is written as the record has it,
// not worked out here.
void WriteBitmapHeader(std::span<std::uint8_t> bytes, std::size_t offset, const BitmapInfoHeader& header) {
    WriteU32(bytes, offset + 0, header.size);
    WriteU32(bytes, offset + 4, static_cast<std::uint32_t>(header.width));
    WriteU32(bytes, offset + 8, static_cast<std::uint32_t>(header.height));
    WriteU16(bytes, offset + 12, header.planes);
    WriteU16(bytes, offset + 14, header.bitCount);
    WriteU32(bytes, offset + 16, header.compression);
    WriteU32(bytes, offset + 20, header.sizeImage);
    WriteU32(bytes, offset + 24, static_cast<std::uint32_t>(header.xPelsPerMeter));
    WriteU32(bytes, offset + 28, static_cast<std::uint32_t>(header.yPelsPerMeter));
    WriteU32(bytes, offset + 32, header.clrUsed);
    WriteU32(bytes, offset + 36, header.clrImportant);
}

// The caller must have made sure that a whole header follows the offset. A field added here has to
// be added to WriteBitmapHeader at the same place.
BitmapInfoHeader ReadBitmapHeaderAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    BitmapInfoHeader header;
    header.size = ReadU32(bytes, offset + 0);
    header.width = static_cast<std::int32_t>(ReadU32(bytes, offset + 4));
    header.height = static_cast<std::int32_t>(ReadU32(bytes, offset + 8));
    header.planes = ReadU16(bytes, offset + 12);
    header.bitCount = ReadU16(bytes, offset + 14);
    header.compression = ReadU32(bytes, offset + 16);
    header.sizeImage = ReadU32(bytes, offset + 20);
    header.xPelsPerMeter = static_cast<std::int32_t>(ReadU32(bytes, offset + 24));
    header.yPelsPerMeter = static_cast<std::int32_t>(ReadU32(bytes, offset + 28));
    header.clrUsed = ReadU32(bytes, offset + 32);
    header.clrImportant = ReadU32(bytes, offset + 36);
    return header;
}

void WriteVideoInfoFields(std::span<std::uint8_t> bytes, const FrameRect& source, const FrameRect& target,
                          std::uint32_t bit_rate, std::uint32_t bit_error_rate, std::int64_t time_per_frame) {
    WriteRect(bytes, kSourceOffset, source);
    WriteRect(bytes, kTargetOffset, target);
    WriteU32(bytes, kBitRateOffset, bit_rate);
    WriteU32(bytes, kBitErrorRateOffset, bit_error_rate);
    WriteI64(bytes, kAvgTimePerFrameOffset, time_per_frame);
}

// The fields that both video-info layouts begin with.
template <class Record>
void ReadVideoInfoFields(std::span<const std::uint8_t> block, Record& record) {
    record.source = ReadRect(block, kSourceOffset);
    record.target = ReadRect(block, kTargetOffset);
    record.bitRate = ReadU32(block, kBitRateOffset);
    record.bitErrorRate = ReadU32(block, kBitErrorRateOffset);
    record.avgTimePerFrame = ReadI64(block, kAvgTimePerFrameOffset);
}

// The bytes go at the block's end, so the block must already have its full fixed size and nothing
// may be appended before them. The length field lies within the fixed part and tells a reader how
// many bytes follow.
void AppendSequenceHeader(std::vector<std::uint8_t>& block, std::size_t length_offset,
                          const std::vector<std::uint8_t>& header) {
    WriteU32(block, length_offset, static_cast<std::uint32_t>(header.size()));
    block.insert(block.end(), header.begin(), header.end());
}

}  // namespace

// The low byte comes first: 34 12 reads as 0x1234. Both bytes must lie within the span, as the
// index isn't checked.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The upper half is widened to unsigned before the shift, so a high top bit doesn't get shifted
// into the sign of an int.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(ReadU16(bytes, offset)) |
           static_cast<std::uint32_t>(ReadU16(bytes, offset + 2)) << 16;
}

// The halves are joined as unsigned bits and only then taken as signed, which brings negative
// values back unchanged.
std::int64_t ReadI64(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ReadU32(bytes, offset)) |
                                     static_cast<std::uint64_t>(ReadU32(bytes, offset + 4)) << 32);
}

// The first cast keeps only the low eight bits, so 0x1234 is stored as 34 12. The wider writers
// are built on this one and keep the same order.
void WriteU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    WriteU16(bytes, offset, static_cast<std::uint16_t>(value));
    WriteU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

void WriteI64(std::span<std::uint8_t> bytes, std::size_t offset, std::int64_t value) {
    const auto word = static_cast<std::uint64_t>(value);
    WriteU32(bytes, offset, static_cast<std::uint32_t>(word));
    WriteU32(bytes, offset + 4, static_cast<std::uint32_t>(word >> 32));
}

std::vector<std::uint8_t> ToBytes(const BitmapInfoHeader& header) {
    std::vector<std::uint8_t> bytes(BitmapInfoHeader::kSize);
    WriteBitmapHeader(bytes, 0, header);
    return bytes;
}

// The block starts out zeroed at its full size, since the write helpers fill bytes in but never
// make a block longer.
std::vector<std::uint8_t> ToFormatBlock(const VideoInfoHeader& record) {
    std::vector<std::uint8_t> block(VideoInfoHeader::kSize);
    WriteVideoInfoFields(block, record.source, record.target, record.bitRate, record.bitErrorRate,
                         record.avgTimePerFrame);
    WriteBitmapHeader(block, VideoInfoHeader::kBitmapHeaderOffset, record.bitmap);
    return block;
}

// The shared fields go first, then the six that only this layout has, then the bitmap header at
// its later offset.
std::vector<std::uint8_t> ToFormatBlock(const VideoInfoHeader2& record) {
    std::vector<std::uint8_t> block(VideoInfoHeader2::kSize);
    WriteVideoInfoFields(block, record.source, record.target, record.bitRate, record.bitErrorRate,
                         record.avgTimePerFrame);
    WriteU32(block, kInterlaceFlagsOffset, record.interlaceFlags);
    WriteU32(block, kCopyProtectFlagsOffset, record.copyProtectFlags);
    WriteU32(block, kAspectXOffset, record.pictAspectRatioX);
    WriteU32(block, kAspectYOffset, record.pictAspectRatioY);
    WriteU32(block, kControlFlagsOffset, record.controlFlags);
    WriteU32(block, kReserved2Offset, record.reserved2);
    WriteBitmapHeader(block, VideoInfoHeader2::kBitmapHeaderOffset, record.bitmap);
    return block;
}

// The MPEG-1 layout begins with a complete video-info block, so that is written first. The resize
// must come before the next write: it adds zeroed room for the start time code and the length.
std::vector<std::uint8_t> ToFormatBlock(const MPEG1VideoInfo& record) {
    auto block = ToFormatBlock(record.header);
    block.resize(MPEG1VideoInfo::kFixedSize);
    WriteU32(block, kMPEG1StartTimeCodeOffset, record.startTimeCode);
    AppendSequenceHeader(block, kMPEG1SequenceHeaderLengthOffset, record.sequenceHeader);
    return block;
}

std::vector<std::uint8_t> ToFormatBlock(const MPEG2VideoInfo& record) {
    auto block = ToFormatBlock(record.header);
    block.resize(MPEG2VideoInfo::kFixedSize);
    WriteU32(block, kMPEG2StartTimeCodeOffset, record.startTimeCode);
    WriteU32(block, kMPEG2ProfileOffset, record.profile);
    WriteU32(block, kMPEG2LevelOffset, record.level);
    WriteU32(block, kMPEG2FlagsOffset, record.flags);
    // The length's offset comes before the profile, level and flags, but this call stays last
    // because it also appends the data after the fixed part.
    AppendSequenceHeader(block, kMPEG2SequenceHeaderLengthOffset, record.sequenceHeader);
    return block;
}

std::vector<std::uint8_t> ToFormatBlock(const WaveFormatEx& record) {
    std::vector<std::uint8_t> block(WaveFormatEx::kSize);
    WriteU16(block, 0, record.formatTag);
    WriteU16(block, 2, record.channels);
    WriteU32(block, 4, record.samplesPerSec);
    WriteU32(block, 8, record.avgBytesPerSec);
    WriteU16(block, 12, record.blockAlign);
    WriteU16(block, 14, record.bitsPerSample);
    // The size word counts only the extra bytes behind the fixed part, so it is 0 for a format
    // without any.
    WriteU16(block, 16, static_cast<std::uint16_t>(record.extra.size()));
    block.insert(block.end(), record.extra.begin(), record.extra.end());
    return block;
}

// Only the number of bytes given is checked; the header's own size field is handed over as found.
std::optional<BitmapInfoHeader> ReadBitmapInfoHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < BitmapInfoHeader::kSize) return std::nullopt;
    return ReadBitmapHeaderAt(bytes, 0);
}

// A longer block is accepted and the rest ignored, so the block of an MPEG-1 type can be read here
// too, as it begins with the same layout.
std::optional<VideoInfoHeader> ReadVideoInfoHeader(std::span<const std::uint8_t> block) {
    if (block.size() < VideoInfoHeader::kSize) return std::nullopt;
    VideoInfoHeader record;
    ReadVideoInfoFields(block, record);
    record.bitmap = ReadBitmapHeaderAt(block, VideoInfoHeader::kBitmapHeaderOffset);
    return record;
}

// The block of an MPEG-2 type can be read here in the same way.
std::optional<VideoInfoHeader2> ReadVideoInfoHeader2(std::span<const std::uint8_t> block) {
    if (block.size() < VideoInfoHeader2::kSize) return std::nullopt;
    VideoInfoHeader2 record;
    ReadVideoInfoFields(block, record);
    record.interlaceFlags = ReadU32(block, kInterlaceFlagsOffset);
    record.copyProtectFlags = ReadU32(block, kCopyProtectFlagsOffset);
    record.pictAspectRatioX = ReadU32(block, kAspectXOffset);
    record.pictAspectRatioY = ReadU32(block, kAspectYOffset);
    record.controlFlags = ReadU32(block, kControlFlagsOffset);
    record.reserved2 = ReadU32(block, kReserved2Offset);
    record.bitmap = ReadBitmapHeaderAt(block, VideoInfoHeader2::kBitmapHeaderOffset);
    return record;
}

std::optional<WaveFormatEx> ReadWaveFormatEx(std::span<const std::uint8_t> block) {
    // A plain wave format, without its size word, is 16 bytes; its extra is then empty.
    constexpr std::size_t kPlainSize = 16;
    if (block.size() < kPlainSize) return std::nullopt;
    WaveFormatEx record;
    record.formatTag = ReadU16(block, 0);
    record.channels = ReadU16(block, 2);
    record.samplesPerSec = ReadU32(block, 4);
    record.avgBytesPerSec = ReadU32(block, 8);
    record.blockAlign = ReadU16(block, 12);
    record.bitsPerSample = ReadU16(block, 14);
    // Blocks of 16 or 17 bytes have no complete size word, so it must not be read from them.
    if (block.size() >= WaveFormatEx::kSize) {
        // The stated length is cut to what the block really holds. If the word says 22 but a
        // 28-byte block leaves 10 bytes after the 18 fixed ones, only those 10 are copied.
        const std::size_t extra =
            std::min<std::size_t>(ReadU16(block, 16), block.size() - WaveFormatEx::kSize);
        record.extra.assign(block.begin() + WaveFormatEx::kSize, block.begin() + WaveFormatEx::kSize + extra);
    }
    return record;
}

// Tells where the bitmap header lies by the format type alone; each MPEG layout shares the offset
// of the video-info layout it begins with. Any other format type, or a block too short for the
// whole header, gives nothing, so a returned offset can be read from without another check.
std::optional<std::size_t> BitmapHeaderOffset(const MediaType& type) {
    std::size_t offset = 0;
    if (type.formatType == FormatTypes::kVideoInfo || type.formatType == FormatTypes::kMPEGVideo)
        offset = VideoInfoHeader::kBitmapHeaderOffset;
    else if (type.formatType == FormatTypes::kVideoInfo2 || type.formatType == FormatTypes::kMPEG2Video)
        offset = VideoInfoHeader2::kBitmapHeaderOffset;
    else
        return std::nullopt;
    if (type.format.size() < offset + BitmapInfoHeader::kSize) return std::nullopt;
    return offset;
}

std::optional<BitmapInfoHeader> FindBitmapHeader(const MediaType& type) {
    const auto offset = BitmapHeaderOffset(type);
    if (!offset) return std::nullopt;
    return ReadBitmapHeaderAt(type.format, *offset);
}

// The offset itself isn't needed: that there is one proves a video layout whose block reaches past
// the frame time, which lies at the same place in all four.
std::optional<std::int64_t> AverageTimePerFrame(const MediaType& type) {
    if (!BitmapHeaderOffset(type)) return std::nullopt;
    return ReadI64(type.format, kAvgTimePerFrameOffset);
}

namespace {

// The bitmap's sizeImage must be set beforehand, as both the bit rate and the sample size come
// from it. A frame time of 0 or less means an unknown rate, and no bit rate is worked out then.
MediaType MakeVideoType(const Guid& subtype, BitmapInfoHeader bitmap, std::int64_t avg_time_per_frame) {
    VideoInfoHeader info;
    info.avgTimePerFrame = avg_time_per_frame;
    info.bitmap = bitmap;
    // Large pictures at a high rate go past what the field holds: it says as much as it can.
    if (avg_time_per_frame > 0) {
        // Frame times count units of 100 ns, 1e7 to the second. A picture of 921600 bytes every
        // 400000 units, which is 25 a second, makes 184320000 bits per second.
        const double bit_rate = info.bitmap.sizeImage * 8.0 * 1e7 / static_cast<double>(avg_time_per_frame);
        // The limit is applied while the value is still a double, because converting one that is
        // too large for the integer is undefined.
        info.bitRate = static_cast<std::uint32_t>(
            std::min(bit_rate, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
    }

    MediaType type;
    type.majorType = MediaTypes::kVideo;
    type.subtype = subtype;
    // Uncompressed pictures of one format all have the same length, so a sample is exactly one
    // image.
    type.fixedSizeSamples = true;
    type.sampleSize = info.bitmap.sizeImage;
    type.formatType = FormatTypes::kVideoInfo;
    type.format = ToFormatBlock(info);
    return type;
}

}  // namespace

// The sign of the height tells the row order, negative meaning top row first. It is kept in the
// header, while the image size uses the height without its sign.
MediaType MakeRGBVideoType(std::int32_t width, std::int32_t height, std::uint16_t bits,
                           std::int64_t avg_time_per_frame) {
    BitmapInfoHeader bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitCount = bits;
    bitmap.sizeImage =
        BitmapRowBytes(width, bits) * static_cast<std::uint32_t>(height < 0 ? -height : height);
    // Any depth but 32 is labelled RGB24, so callers should pass only 24 or 32.
    return MakeVideoType(bits == 32 ? Subtypes::kRGB32 : Subtypes::kRGB24, bitmap, avg_time_per_frame);
}

// The height may come with either sign; the header gets it as negative and the size is worked out
// from its absolute value.
MediaType MakeI420VideoType(std::int32_t width, std::int32_t height, std::int64_t avg_time_per_frame) {
    constexpr std::uint16_t kBitsPerPixel = 12;
    BitmapInfoHeader bitmap;
    bitmap.width = width;
    // Planar rows are stored top first, which the bitmap's height says by its sign.
    bitmap.height = -std::abs(height);
    bitmap.bitCount = kBitsPerPixel;
    bitmap.compression = FileOrderFourCC("I420");
    const auto luma = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(std::abs(height));
    // The two colour planes have a quarter of the luma samples each, adding half as much again:
    // 640 by 480 takes 307200 + 153600 = 460800 bytes, which is 12 bits per pixel. The halves come
    // out exact for even widths and heights.
    bitmap.sizeImage = luma + luma / 2;
    return MakeVideoType(Subtypes::kI420, bitmap, avg_time_per_frame);
}

// A block is one sample for every channel. Two channels of 16 bits at 44100 Hz give blocks of 4
// bytes and 176400 bytes per second.
MediaType MakePCMAudioType(std::uint16_t channels, std::uint32_t sample_rate, std::uint16_t bits) {
    WaveFormatEx wave;
    wave.formatTag = WaveFormatEx::kTagPCM;
    wave.channels = channels;
    wave.samplesPerSec = sample_rate;
    wave.bitsPerSample = bits;
    wave.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    // This uses the block size from the line before, so the order of the two matters.
    wave.avgBytesPerSec = sample_rate * wave.blockAlign;

    MediaType type;
    type.majorType = MediaTypes::kAudio;
    type.subtype = Subtypes::kPCM;
    type.fixedSizeSamples = true;
    // The sample size is that of one block, not of a buffer, which may hold many blocks.
    type.sampleSize = wave.blockAlign;
    type.formatType = FormatTypes::kWaveFormatEx;
    type.format = ToFormatBlock(wave);
    return type;
}

}  // namespace DirectShow
