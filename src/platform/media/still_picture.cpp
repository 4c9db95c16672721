#include "platform/media/still_picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/ffmpeg/library_log.h"
#include "platform/media/library.h"
#include "platform/media/media_input.h"
#include "platform/media/picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace platform::media {
namespace {

// Beyond this a "still" is no picture that a disc menu or slide could use, and reading it whole would
// only exhaust memory.
constexpr std::int64_t kLargestStillBytes = std::int64_t(1) << 30;
constexpr std::int32_t kLargestSide = 65535;

// JPEG decoders can reduce by 2, 4 or 8 while they decode.
constexpr int kLargestReduction = 3;

// Reads fixed-width fields of a still's header at absolute positions.
class HeaderReader {
public:
    explicit HeaderReader(MediaInput& input) : input_(input) {}

    bool Read(std::int64_t position, std::span<std::uint8_t> out) {
        const Result<std::size_t> read = input_.ReadAt(position, out);
        return read.error == 0 && read.value == out.size();
    }

    std::optional<std::uint32_t> Big(std::int64_t position, int bytes) {
        return Number(position, bytes, true);
    }
    std::optional<std::uint32_t> Little(std::int64_t position, int bytes) {
        return Number(position, bytes, false);
    }

private:
    std::optional<std::uint32_t> Number(std::int64_t position, int bytes, bool big_endian) {
        std::array<std::uint8_t, 4> raw{};
        if (bytes < 1 || bytes > 4 || !Read(position, {raw.data(), std::size_t(bytes)})) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int at = big_endian ? i : bytes - 1 - i;
            value = value << 8 | raw[at];
        }
        return value;
    }

    MediaInput& input_;
};

bool StartsWith(HeaderReader& reader, std::string_view signature) {
    std::array<std::uint8_t, 8> raw{};
    if (signature.size() > raw.size() || !reader.Read(0, {raw.data(), signature.size()})) return false;
    return std::memcmp(raw.data(), signature.data(), signature.size()) == 0;
}

bool EndsWithTga(std::string_view name) {
    constexpr std::string_view kExtension = ".tga";
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Device-independent bitmap: the file header (14 bytes), then an info header whose size tells its kind.
std::optional<StillFacts> BmpFacts(HeaderReader& reader) {
    constexpr std::uint32_t kCoreHeaderBytes = 12;
    constexpr std::uint32_t kV3HeaderBytes = 56;  // the first with an alpha mask, at byte 52 of the header
    constexpr std::uint32_t kBitFields = 3;
    constexpr std::uint32_t kAlphaBitFields = 6;
    const auto header = reader.Little(14, 4);
    if (!header) return std::nullopt;
    StillFacts facts{StillFormat::Bmp};
    if (*header == kCoreHeaderBytes) {
        const auto width = reader.Little(18, 2), height = reader.Little(20, 2), bits = reader.Little(24, 2);
        if (!width || !height || !bits) return std::nullopt;
        facts.width = std::int32_t(*width);
        facts.height = std::int32_t(*height);
        facts.depth = std::int32_t(*bits);
        return facts;
    }
    const auto width = reader.Little(18, 4), height = reader.Little(22, 4), bits = reader.Little(28, 2);
    const auto compression = reader.Little(30, 4);
    if (!width || !height || !bits || !compression) return std::nullopt;
    facts.width = std::int32_t(*width);
    // A negative height marks rows stored top first.
    facts.height = std::abs(std::int32_t(*height));
    facts.depth = std::int32_t(*bits);
    if (*compression == kAlphaBitFields) facts.alpha = true;
    if (*compression == kBitFields && *header >= kV3HeaderBytes)
        facts.alpha = reader.Little(14 + 52, 4).value_or(0) != 0;
    return facts;
}

// PNG: the signature, then the IHDR chunk; a tRNS chunk before the image data gives a palette or a colour
// transparency.
std::optional<StillFacts> PngFacts(HeaderReader& reader) {
    enum ColourType : std::uint32_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };
    const auto width = reader.Big(16, 4), height = reader.Big(20, 4);
    const auto bit_depth = reader.Big(24, 1), colour = reader.Big(25, 1);
    if (!width || !height || !bit_depth || !colour) return std::nullopt;
    StillFacts facts{StillFormat::Png, std::int32_t(*width), std::int32_t(*height)};
    const auto bits = std::int32_t(*bit_depth);
    switch (*colour) {
        case kGrey: facts.depth = bits; break;
        case kRgb: facts.depth = 3 * bits; break;
        case kPalette: facts.depth = bits; break;
        case kGreyAlpha:
            facts.depth = 2 * bits;
            facts.alpha = true;
            break;
        case kRgba:
            facts.depth = 4 * bits;
            facts.alpha = true;
            break;
        default: return std::nullopt;
    }
    constexpr std::uint32_t kTrns = 0x74524E53;
    constexpr std::uint32_t kIdat = 0x49444154;
    constexpr int kChunksToLookAt = 64;
    std::int64_t at = 8;
    for (int i = 0; i < kChunksToLookAt && !facts.alpha; ++i) {
        const auto length = reader.Big(at, 4), type = reader.Big(at + 4, 4);
        if (!length || !type || *type == kIdat) break;
        facts.alpha = *type == kTrns;
        at += 12 + std::int64_t(*length);
    }
    return facts;
}

// TIFF's first image file directory: its entries' tags, their first values and counts. `base` is where the
// TIFF header stands, from which its offsets count: 0 in a TIFF file, the start of the EXIF data in a JPEG.
struct TiffEntry {
    std::uint32_t tag = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;
};

template <class Visit>
bool ReadFirstDirectory(HeaderReader& reader, std::int64_t base, Visit visit) {
    const bool big_endian = reader.Big(base, 2) == 0x4D4D;  // "MM"; "II" is little-endian
    const auto number = [&](std::int64_t at, int bytes) {
        return big_endian ? reader.Big(base + at, bytes) : reader.Little(base + at, bytes);
    };
    enum Type : std::uint32_t { kShort = 3, kLong = 4 };
    const auto directory = number(4, 4);
    if (!directory) return false;
    const auto entries = number(*directory, 2);
    if (!entries) return false;
    for (std::uint32_t i = 0; i < *entries; ++i) {
        const std::int64_t entry = *directory + 2 + 12 * std::int64_t(i);
        const auto tag = number(entry, 2), type = number(entry + 2, 2), count = number(entry + 4, 4);
        if (!tag || !type || !count) return false;
        // A value of one or two shorts is stored in the entry; more are stored where the entry points.
        std::int64_t value_at = entry + 8;
        if (*type == kShort && *count > 2) value_at = number(entry + 8, 4).value_or(0);
        const int width = *type == kLong ? 4 : 2;
        visit(TiffEntry{*tag, *count, number(value_at, width).value_or(0)});
    }
    return true;
}

constexpr std::uint32_t kOrientationTag = 274;

Orientation OrientationOf(std::uint32_t value) {
    const bool known =
        value >= std::uint32_t(Orientation::Upright) && value <= std::uint32_t(Orientation::TurnedRight);
    return known ? Orientation(value) : Orientation::Upright;
}

bool SwapsSides(Orientation orientation) { return orientation >= Orientation::Transposed; }

// Width and height are the stored picture's until this makes them the upright one's.
void StandUpright(StillFacts& facts) {
    if (SwapsSides(facts.orientation)) std::swap(facts.width, facts.height);
}

// A JPEG's APP1 segment of EXIF data: "Exif", two zeros, and a TIFF header and directory. Nothing for an APP1
// segment of other data, such as XMP.
std::optional<Orientation> ExifOrientation(HeaderReader& reader, std::int64_t segment, std::uint32_t length) {
    constexpr std::string_view kExif{"Exif\0\0", 6};
    constexpr std::int64_t kTiffHeaderBytes = 8;
    std::array<std::uint8_t, kExif.size()> name{};
    if (length < 2 + kExif.size() + kTiffHeaderBytes || !reader.Read(segment, name) ||
        std::memcmp(name.data(), kExif.data(), kExif.size()) != 0) {
        return std::nullopt;
    }
    Orientation orientation = Orientation::Upright;
    ReadFirstDirectory(reader, segment + std::int64_t(kExif.size()), [&](const TiffEntry& entry) {
        if (entry.tag == kOrientationTag) orientation = OrientationOf(entry.value);
    });
    return orientation;
}

// TIFF: the first image file directory's width, length, samples and their bits, extra samples and
// orientation.
std::optional<StillFacts> TiffFacts(HeaderReader& reader) {
    enum Tag : std::uint32_t {
        kWidth = 256,
        kLength = 257,
        kBitsPerSample = 258,
        kSamplesPerPixel = 277,
        kExtraSamples = 338
    };
    StillFacts facts{StillFormat::Tiff};
    std::uint32_t bits = 1;
    std::uint32_t samples = 1;
    const bool read = ReadFirstDirectory(reader, 0, [&](const TiffEntry& entry) {
        switch (entry.tag) {
            case kWidth: facts.width = std::int32_t(entry.value); break;
            case kLength: facts.height = std::int32_t(entry.value); break;
            case kBitsPerSample: bits = entry.value; break;
            case kSamplesPerPixel: samples = entry.value; break;
            case kExtraSamples: facts.alpha = entry.count > 0; break;
            case kOrientationTag: facts.orientation = OrientationOf(entry.value); break;
            default: break;
        }
    });
    if (!read) return std::nullopt;
    facts.depth = std::int32_t(std::min<std::uint32_t>(bits * samples, 1024));
    StandUpright(facts);
    return facts;
}

// JPEG: markers from the start of image to the first start of frame, which gives the precision, the size
// and the count of components; an EXIF segment before it may say how the camera was held.
std::optional<StillFacts> JpegFacts(HeaderReader& reader) {
    constexpr int kMarkersToLookAt = 256;
    constexpr std::uint32_t kApp1 = 0xE1;
    std::optional<Orientation> orientation;
    std::int64_t at = 2;
    for (int i = 0; i < kMarkersToLookAt; ++i) {
        const auto prefix = reader.Big(at, 1), marker = reader.Big(at + 1, 1);
        if (!prefix || !marker || *prefix != 0xFF) return std::nullopt;
        if (*marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const bool start_of_frame =
            *marker >= 0xC0 && *marker <= 0xCF && *marker != 0xC4 && *marker != 0xC8 && *marker != 0xCC;
        const auto length = reader.Big(at + 2, 2);
        if (!length) return std::nullopt;
        if (start_of_frame) {
            const auto precision = reader.Big(at + 4, 1), height = reader.Big(at + 5, 2);
            const auto width = reader.Big(at + 7, 2), components = reader.Big(at + 9, 1);
            if (!precision || !height || !width || !components) return std::nullopt;
            StillFacts facts{StillFormat::Jpeg,
                             std::int32_t(*width),
                             std::int32_t(*height),
                             std::int32_t(*precision * *components),
                             false,
                             orientation.value_or(Orientation::Upright)};
            StandUpright(facts);
            return facts;
        }
        // The first EXIF segment counts.
        if (*marker == kApp1 && !orientation) orientation = ExifOrientation(reader, at + 4, *length);
        at += 2 + std::int64_t(*length);
    }
    return std::nullopt;
}

// GIF: the logical screen, 8 bits a pixel; a graphic control extension before the first image may make an
// index transparent.
std::optional<StillFacts> GifFacts(HeaderReader& reader) {
    const auto width = reader.Little(6, 2), height = reader.Little(8, 2), flags = reader.Little(10, 1);
    if (!width || !height || !flags) return std::nullopt;
    StillFacts facts{StillFormat::Gif, std::int32_t(*width), std::int32_t(*height), 8, false};
    constexpr std::uint32_t kGlobalTable = 0x80;
    std::int64_t at = 13;
    if ((*flags & kGlobalTable) != 0) at += 3 * (std::int64_t(2) << (*flags & 7));
    constexpr int kBlocksToLookAt = 64;
    for (int i = 0; i < kBlocksToLookAt; ++i) {
        const auto introducer = reader.Little(at, 1);
        if (!introducer || *introducer != 0x21) break;  // an image, the trailer or damage
        const auto label = reader.Little(at + 1, 1);
        if (label && *label == 0xF9) facts.alpha = (reader.Little(at + 3, 1).value_or(0) & 1) != 0;
        at += 2;
        for (int blocks = 0; blocks < 4096; ++blocks) {
            const auto size = reader.Little(at, 1);
            if (!size) return facts;
            ++at;
            if (*size == 0) break;
            at += *size;
        }
    }
    return facts;
}

// TGA: an 18-byte header, whose descriptor gives the bits of alpha.
std::optional<StillFacts> TgaFacts(HeaderReader& reader) {
    const auto map_type = reader.Little(1, 1), image_type = reader.Little(2, 1),
               map_entry = reader.Little(7, 1);
    const auto width = reader.Little(12, 2), height = reader.Little(14, 2);
    const auto depth = reader.Little(16, 1), descriptor = reader.Little(17, 1);
    if (!map_type || !image_type || !map_entry || !width || !height || !depth || !descriptor)
        return std::nullopt;
    constexpr std::array<std::uint32_t, 6> kImageTypes{1, 2, 3, 9, 10, 11};
    if (*map_type > 1 ||
        std::find(kImageTypes.begin(), kImageTypes.end(), *image_type) == kImageTypes.end()) {
        return std::nullopt;
    }
    const bool mapped = *image_type == 1 || *image_type == 9;
    const bool alpha = (*descriptor & 0x0F) != 0 || (mapped && *map_entry == 32);
    return StillFacts{StillFormat::Tga, std::int32_t(*width), std::int32_t(*height), std::int32_t(*depth),
                      alpha};
}

// PSD: the file header's channels, size, bits a channel and colour mode.
std::optional<StillFacts> PsdFacts(HeaderReader& reader) {
    enum Mode : std::uint32_t { kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4 };
    const auto channels = reader.Big(12, 2), height = reader.Big(14, 4), width = reader.Big(18, 4);
    const auto bits = reader.Big(22, 2), mode = reader.Big(24, 2);
    if (!channels || !height || !width || !bits || !mode) return std::nullopt;
    StillFacts facts{StillFormat::Psd, std::int32_t(*width), std::int32_t(*height)};
    const auto per_channel = std::int32_t(*bits);
    switch (*mode) {
        case kBitmap: facts.depth = 1; break;
        case kIndexed: facts.depth = 8; break;
        case kGrey:
            facts.alpha = *channels >= 2;
            facts.depth = per_channel * (facts.alpha ? 2 : 1);
            break;
        case kRgb:
            facts.alpha = *channels >= 4;
            facts.depth = per_channel * (facts.alpha ? 4 : 3);
            break;
        case kCmyk:
            facts.alpha = *channels >= 5;
            facts.depth = per_channel * (facts.alpha ? 5 : 4);
            break;
        default: facts.depth = per_channel * std::int32_t(*channels); break;
    }
    return facts;
}

std::optional<StillFacts> FactsOf(HeaderReader& reader, std::string_view name) {
    if (StartsWith(reader, "BM")) return BmpFacts(reader);
    if (StartsWith(reader, "\x89PNG\r\n\x1a\n")) return PngFacts(reader);
    if (StartsWith(reader, "\xFF\xD8\xFF")) return JpegFacts(reader);
    if (StartsWith(reader, "II*\0") || StartsWith(reader, "MM\0*")) return TiffFacts(reader);
    if (StartsWith(reader, "GIF87a") || StartsWith(reader, "GIF89a")) return GifFacts(reader);
    if (StartsWith(reader, "8BPS")) return PsdFacts(reader);
    if (EndsWithTga(name)) return TgaFacts(reader);
    return std::nullopt;
}

AVCodecID CodecOf(StillFormat format) {
    switch (format) {
        case StillFormat::Bmp: return AV_CODEC_ID_BMP;
        case StillFormat::Png: return AV_CODEC_ID_PNG;
        case StillFormat::Jpeg: return AV_CODEC_ID_MJPEG;
        case StillFormat::Tiff: return AV_CODEC_ID_TIFF;
        case StillFormat::Gif: return AV_CODEC_ID_GIF;
        case StillFormat::Tga: return AV_CODEC_ID_TARGA;
        case StillFormat::Psd: return AV_CODEC_ID_PSD;
    }
    return AV_CODEC_ID_NONE;
}

// The largest reduction, as a power of 2, at which the picture still covers the size asked for.
int ReductionToCover(const StillFacts& facts, std::int32_t width, std::int32_t height) {
    if (facts.format != StillFormat::Jpeg || width <= 0 || height <= 0) return 0;
    int reduction = 0;
    while (reduction < kLargestReduction) {
        const int next = reduction + 1;
        const std::int32_t reduced_width = (facts.width + (1 << next) - 1) >> next;
        const std::int32_t reduced_height = (facts.height + (1 << next) - 1) >> next;
        if (reduced_width < width || reduced_height < height) break;
        reduction = next;
    }
    return reduction;
}

struct StillCodec {
    ffmpeg::CodecContext context;
    ffmpeg::Packet packet{av_packet_alloc()};
    ffmpeg::Frame frame{av_frame_alloc()};
};

MediaStatus ReadWhole(MediaInput& input, AVPacket& packet) {
    const std::int64_t size = input.Size();
    if (size <= 0) return MediaStatus::InvalidData;
    if (size > kLargestStillBytes) return MediaStatus::Unsupported;
    if (av_new_packet(&packet, static_cast<int>(size)) < 0) return MediaStatus::OutOfMemory;
    const Result<std::size_t> read = input.ReadAt(0, {packet.data, std::size_t(size)});
    if (read.error != 0 || read.value != std::size_t(size)) return MediaStatus::ReadFailed;
    packet.flags |= AV_PKT_FLAG_KEY;
    return MediaStatus::Ok;
}

MediaStatus DecodeFrame(StillCodec& codec) {
    if (const MediaStatus sent = StatusOfError(avcodec_send_packet(codec.context.get(), codec.packet.get()));
        sent != MediaStatus::Ok) {
        return sent;
    }
    MediaStatus received = StatusOfError(avcodec_receive_frame(codec.context.get(), codec.frame.get()));
    if (received == MediaStatus::NeedsInput) {
        // Decoders that hold a picture back give it when told that no more packets come.
        avcodec_send_packet(codec.context.get(), nullptr);
        received = StatusOfError(avcodec_receive_frame(codec.context.get(), codec.frame.get()));
    }
    // A decoder that ends without a picture found none in the bytes.
    return received == MediaStatus::EndOfStream ? MediaStatus::InvalidData : received;
}

// How each orientation maps the upright picture's (x, y) onto the stored one: first the axes swapped, for a
// picture stored on its side, then either stored axis counted from its far end.
struct Turn {
    bool swap;
    bool mirror_x;
    bool mirror_y;
};
constexpr Turn kTurns[] = {
    {false, false, false}, {false, true, false}, {false, true, true}, {false, false, true},
    {true, false, false},  {true, false, true},  {true, true, true},  {true, true, false},
};

StillPixels Upright(const StillPixels& stored, Orientation orientation) {
    const Turn turn = kTurns[std::int32_t(orientation) - 1];
    StillPixels upright;
    upright.width = turn.swap ? stored.height : stored.width;
    upright.height = turn.swap ? stored.width : stored.height;
    upright.bgra.resize(stored.bgra.size());
    constexpr std::size_t kPixelBytes = 4;
    for (std::int32_t y = 0; y < upright.height; ++y) {
        for (std::int32_t x = 0; x < upright.width; ++x) {
            std::int32_t from_x = turn.swap ? y : x;
            std::int32_t from_y = turn.swap ? x : y;
            if (turn.mirror_x) from_x = stored.width - 1 - from_x;
            if (turn.mirror_y) from_y = stored.height - 1 - from_y;
            const std::size_t from = (std::size_t(from_y) * std::size_t(stored.width) + std::size_t(from_x));
            const std::size_t to = (std::size_t(y) * std::size_t(upright.width) + std::size_t(x));
            std::copy_n(stored.bgra.begin() + std::ptrdiff_t(from * kPixelBytes), kPixelBytes,
                        upright.bgra.begin() + std::ptrdiff_t(to * kPixelBytes));
        }
    }
    return upright;
}

}  // namespace

StillPicture::Opened StillPicture::Open(MediaInput& input, std::string_view name) {
    HeaderReader reader(input);
    const std::optional<StillFacts> facts = FactsOf(reader, name);
    if (!facts) return {MediaStatus::NotRecognised, std::nullopt};
    if (facts->width <= 0 || facts->height <= 0 || facts->width > kLargestSide ||
        facts->height > kLargestSide || facts->depth <= 0) {
        return {MediaStatus::InvalidData, std::nullopt};
    }
    if (!FitsStillBudget(facts->width, facts->height)) return {MediaStatus::TooLarge, std::nullopt};
    return {MediaStatus::Ok, StillPicture(input, *facts)};
}

MediaStatus StillPicture::Decode(StillPixels& pixels, std::int32_t cover_width, std::int32_t cover_height) {
    ffmpeg::OwnLibraryLog();
    const AVCodec* decoder = avcodec_find_decoder(CodecOf(facts_.format));
    if (decoder == nullptr) return MediaStatus::NoDecoder;
    StillCodec codec;
    codec.context.reset(avcodec_alloc_context3(decoder));
    if (codec.context == nullptr || codec.packet == nullptr || codec.frame == nullptr)
        return MediaStatus::OutOfMemory;
    codec.context->thread_count = 1;
    // The decoder refuses a frame beyond the budget before it allocates one, whatever its header says.
    codec.context->max_pixels = kMostStillPixels;
    codec.context->lowres = ReductionToCover(facts_, cover_width, cover_height);
    if (const int opened = avcodec_open2(codec.context.get(), decoder, nullptr); opened < 0)
        return StatusOfError(opened);
    if (const MediaStatus read = ReadWhole(*input_, *codec.packet); read != MediaStatus::Ok) return read;
    if (const MediaStatus decoded = DecodeFrame(codec); decoded != MediaStatus::Ok) return decoded;

    Picture picture;
    TakePicture(codec.frame.get(), StreamClock{}, picture);
    if (picture.IsEmpty()) return MediaStatus::OutOfMemory;
    StillPixels decoded;
    decoded.width = picture.Width();
    decoded.height = picture.Height();
    if (decoded.width <= 0 || decoded.height <= 0) return MediaStatus::InvalidData;
    if (!FitsStillBudget(decoded.width, decoded.height)) return MediaStatus::TooLarge;
    decoded.bgra.resize(RowBytes(PixelLayout::Bgra, decoded.width) * decoded.height);
    PictureConverter converter;
    if (const MediaStatus converted = converter.Convert(picture, PixelLayout::Bgra, decoded.width,
                                                        decoded.height, decoded.bgra, RowOrder::TopDown);
        converted != MediaStatus::Ok) {
        return converted;
    }
    pixels = facts_.orientation == Orientation::Upright ? std::move(decoded)
                                                        : Upright(decoded, facts_.orientation);
    return MediaStatus::Ok;
}

}  // namespace platform::media
