#include "platform/media/still_facts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/media/exif_tiff_facts.h"
#include "platform/media/still_header_reader.h"

namespace platform::media::still {
namespace {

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

// "1, 2, 4 or 8": the values that a field takes.
std::string Listed(const std::vector<std::uint32_t>& values) {
    std::string listed;
    std::size_t index = 0;
    for (const std::uint32_t value : values) {
        if (index > 0) listed += index + 1 == values.size() ? " or " : ", ";
        listed += std::to_string(value);
        ++index;
    }
    return listed;
}

bool OneOf(std::uint32_t value, const std::vector<std::uint32_t>& values) {
    return std::find(values.begin(), values.end(), value) != values.end();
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
        const auto width = reader.Little(18, 2), height = reader.Little(20, 2), planes = reader.Little(22, 2),
                   bits = reader.Little(24, 2);
        if (!width || !height || !planes || !bits) return std::nullopt;
        facts.width = std::int32_t(*width);
        facts.height = std::int32_t(*height);
        facts.depth = std::int32_t(*bits);
        if (*planes != 1)
            facts.fault = Fault(std::to_string(*planes) + " planes", "bcPlanes", "a bitmap has 1");
        else if (!OneOf(*bits, {1, 4, 8, 24}))
            facts.fault = Fault(std::to_string(*bits) + " bits a pixel", "bcBitCount",
                                "a bitmap of this header has " + Listed({1, 4, 8, 24}));
        return facts;
    }
    const auto width = reader.Little(18, 4), height = reader.Little(22, 4), planes = reader.Little(26, 2),
               bits = reader.Little(28, 2);
    const auto compression = reader.Little(30, 4);
    if (!width || !height || !planes || !bits || !compression) return std::nullopt;
    // The compressions run from none (0) to bit fields with alpha (6); those of JPEG (4) and PNG (5) leave
    // the bits a pixel to the picture they hold.
    constexpr std::uint32_t kLastCompression = 6;
    if (*planes != 1) {
        facts.fault = Fault(std::to_string(*planes) + " planes", "biPlanes", "a bitmap has 1");
    } else if (*compression > kLastCompression) {
        facts.fault = Fault("compression " + std::to_string(*compression), "biCompression",
                            "a bitmap is compressed as 0 to " + std::to_string(kLastCompression));
    } else if (!OneOf(*bits, {0, 1, 4, 8, 16, 24, 32})) {
        facts.fault = Fault(std::to_string(*bits) + " bits a pixel", "biBitCount",
                            "a bitmap has " + Listed({0, 1, 4, 8, 16, 24, 32}));
    }
    facts.width = std::int32_t(*width);
    // A negative height marks rows stored top first.
    facts.height = std::abs(std::int32_t(*height));
    facts.depth = std::int32_t(*bits);
    if (*compression == kAlphaBitFields) facts.alpha = true;
    if (*compression == kBitFields && *header >= kV3HeaderBytes)
        facts.alpha = reader.Little(14 + 52, 4).value_or(0) != 0;
    return facts;
}

enum PngColourType : std::uint32_t {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgba = 6
};

// A PNG's IHDR chunk, which follows the signature.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bit_depth = 0;
    std::uint32_t colour = 0;
    std::uint32_t compression = 0;
    std::uint32_t filter = 0;
    std::uint32_t interlace = 0;
};

std::optional<PngHeader> ReadPngHeader(HeaderReader& reader) {
    const auto width = reader.Big(16, 4), height = reader.Big(20, 4);
    const auto bit_depth = reader.Big(24, 1), colour = reader.Big(25, 1);
    const auto compression = reader.Big(26, 1), filter = reader.Big(27, 1), interlace = reader.Big(28, 1);
    if (!width || !height || !bit_depth || !colour || !compression || !filter || !interlace)
        return std::nullopt;
    return PngHeader{*width, *height, *bit_depth, *colour, *compression, *filter, *interlace};
}

// Why a PNG's header is refused, where a field gives a value that the format does not define; else nothing.
std::optional<HeaderFieldFault> PngFault(const PngHeader& header) {
    const auto fault = [](std::string_view field, std::uint32_t value, const std::string& taken) {
        return Fault(std::string(field) + " " + std::to_string(value), field, taken);
    };
    const std::vector<std::uint32_t> defined = [&]() -> std::vector<std::uint32_t> {
        switch (header.colour) {
            case kPngGrey: return {1, 2, 4, 8, 16};
            case kPngPalette: return {1, 2, 4, 8};
            default: return {8, 16};
        }
    }();
    if (!OneOf(header.colour, {kPngGrey, kPngRgb, kPngPalette, kPngGreyAlpha, kPngRgba}))
        return fault("colour type", header.colour, "a PNG has " + Listed({0, 2, 3, 4, 6}));
    if (!OneOf(header.bit_depth, defined)) {
        return fault("bit depth", header.bit_depth,
                     "a PNG of colour type " + std::to_string(header.colour) + " has " + Listed(defined));
    }
    if (header.compression != 0) return fault("compression method", header.compression, "a PNG has 0");
    if (header.filter != 0) return fault("filter method", header.filter, "a PNG has 0");
    if (header.interlace > 1) return fault("interlace method", header.interlace, "a PNG has 0 or 1");
    return std::nullopt;
}

// The bits of a pixel of a header that `PngFault` takes, its samples of the header's bit depth, and whether
// one of them is alpha.
void DescribePngPixel(const PngHeader& header, StillFacts& facts) {
    const auto bits = std::int32_t(header.bit_depth);
    switch (header.colour) {
        case kPngGrey: facts.depth = bits; break;
        case kPngRgb: facts.depth = 3 * bits; break;
        case kPngPalette: facts.depth = bits; break;
        case kPngGreyAlpha:
            facts.depth = 2 * bits;
            facts.alpha = true;
            break;
        case kPngRgba:
            facts.depth = 4 * bits;
            facts.alpha = true;
            break;
        default: break;
    }
}

// The chunks before the image data: a tRNS chunk gives a palette or a colour transparency, and an eXIf chunk
// may say how the camera was held.
void ReadPngChunksBeforeData(HeaderReader& reader, StillFacts& facts) {
    constexpr std::uint32_t kTrns = 0x74524E53;
    constexpr std::uint32_t kExif = 0x65584966;
    constexpr std::uint32_t kIdat = 0x49444154;
    constexpr int kChunksToLookAt = 64;
    bool exif_seen = false;
    std::int64_t at = 8;
    for (int i = 0; i < kChunksToLookAt; ++i) {
        const auto length = reader.Big(at, 4), type = reader.Big(at + 4, 4);
        if (!length || !type || *type == kIdat) break;
        if (*type == kTrns) facts.alpha = true;
        // The first eXIf chunk counts, as a PNG may hold only one.
        if (*type == kExif && !exif_seen) {
            exif_seen = true;
            facts.orientation = ExifOrientation(reader, at + 8);
        }
        at += 12 + std::int64_t(*length);
    }
}

// PNG: the signature, then the IHDR chunk, then the chunks before the image data.
std::optional<StillFacts> PngFacts(HeaderReader& reader) {
    const std::optional<PngHeader> header = ReadPngHeader(reader);
    if (!header) return std::nullopt;
    StillFacts facts{StillFormat::Png, std::int32_t(header->width), std::int32_t(header->height)};
    facts.fault = PngFault(*header);
    if (facts.fault) return facts;
    DescribePngPixel(*header, facts);
    ReadPngChunksBeforeData(reader, facts);
    StandUpright(facts);
    return facts;
}

// The first image of a GIF, whose descriptor is at `at`: its LZW codes grow from a bit more than its
// minimum code size to 12 bits at most, so that no decoder reads a size of 0 or of 12 and more.
std::optional<HeaderFieldFault> GifImageFault(HeaderReader& reader, std::int64_t at) {
    constexpr std::uint32_t kImageSeparator = 0x2C, kLocalTable = 0x80;
    constexpr std::int64_t kDescriptor = 10;
    constexpr std::uint32_t kSmallestCodeSize = 1, kLargestCodeSize = 11;
    const auto separator = reader.Little(at, 1), flags = reader.Little(at + 9, 1);
    if (!separator || *separator != kImageSeparator || !flags) return std::nullopt;
    const std::int64_t table = (*flags & kLocalTable) != 0 ? 3 * (std::int64_t(2) << (*flags & 7)) : 0;
    const auto size = reader.Little(at + kDescriptor + table, 1);
    if (!size || (*size >= kSmallestCodeSize && *size <= kLargestCodeSize)) return std::nullopt;
    return Fault("an LZW minimum code size of " + std::to_string(*size), "LZW Minimum Code Size",
                 "a GIF's is " + std::to_string(kSmallestCodeSize) + " to " +
                     std::to_string(kLargestCodeSize) + ", as its codes have 12 bits at most");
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
    facts.fault = GifImageFault(reader, at);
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

// Why a PSD's header is refused, where it gives a colour mode of no code, a depth of other than 1, 8, 16 or
// 32 bits a channel, more than 56 channels or fewer than the colours of its mode; else nothing.
std::optional<HeaderFieldFault> PsdFault(std::uint32_t channels, std::uint32_t bits, std::uint32_t mode) {
    struct Mode {
        std::uint32_t code;
        std::uint32_t colours;
    };
    // Bitmap, greyscale, indexed colour, RGB, CMYK, multichannel, duotone and Lab.
    constexpr Mode kModes[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {7, 1}, {8, 1}, {9, 3}};
    constexpr std::uint32_t kMostChannels = 56;
    const Mode* found = std::ranges::find(kModes, mode, &Mode::code);
    if (found == std::end(kModes))
        return Fault("colour mode " + std::to_string(mode), "mode", "a PSD has 0 to 4 or 7 to 9");
    if (!OneOf(bits, {1, 8, 16, 32})) {
        return Fault("a depth of " + std::to_string(bits) + " bits a channel", "depth",
                     "a PSD has " + Listed({1, 8, 16, 32}));
    }
    if (channels < found->colours || channels > kMostChannels) {
        return Fault(std::to_string(channels) + " channels", "channels",
                     "a PSD of colour mode " + std::to_string(mode) + " has " +
                         std::to_string(found->colours) + " to " + std::to_string(kMostChannels));
    }
    return std::nullopt;
}

// PSD: the file header's channels, size, bits a channel and colour mode.
std::optional<StillFacts> PsdFacts(HeaderReader& reader) {
    enum Mode : std::uint32_t { kBitmap = 0, kGrey = 1, kIndexed = 2, kRgb = 3, kCmyk = 4 };
    const auto channels = reader.Big(12, 2), height = reader.Big(14, 4), width = reader.Big(18, 4);
    const auto bits = reader.Big(22, 2), mode = reader.Big(24, 2);
    if (!channels || !height || !width || !bits || !mode) return std::nullopt;
    StillFacts facts{StillFormat::Psd, std::int32_t(*width), std::int32_t(*height)};
    facts.fault = PsdFault(*channels, *bits, *mode);
    if (facts.fault) return facts;
    // A side past what an int holds is named as the header gives it, not as a size of no pixels.
    constexpr std::uint32_t kWidest = std::numeric_limits<std::int32_t>::max();
    if (*width > kWidest || *height > kWidest) {
        facts.fault = Fault(std::to_string(*width) + " x " + std::to_string(*height) + " pixels",
                            *width > kWidest ? "width" : "height",
                            "a side may have " + std::to_string(kWidest) + " at most");
        return facts;
    }
    // Both fields hold 16 bits, whose product an int need not hold.
    std::int64_t depth = 0;
    switch (*mode) {
        case kBitmap: depth = 1; break;
        case kIndexed: depth = 8; break;
        case kGrey:
            facts.alpha = *channels >= 2;
            depth = std::int64_t(*bits) * (facts.alpha ? 2 : 1);
            break;
        case kRgb:
            facts.alpha = *channels >= 4;
            depth = std::int64_t(*bits) * (facts.alpha ? 4 : 3);
            break;
        case kCmyk:
            facts.alpha = *channels >= 5;
            depth = std::int64_t(*bits) * (facts.alpha ? 5 : 4);
            break;
        default: depth = std::int64_t(*bits) * std::int64_t(*channels); break;
    }
    // More bits a pixel than an int holds is a header that says what its format cannot hold.
    if (depth > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    facts.depth = std::int32_t(depth);
    return facts;
}
}  // namespace

std::optional<StillFormat> FormatOf(HeaderReader& reader, std::string_view name) {
    if (StartsWith(reader, "BM")) return StillFormat::Bmp;
    if (StartsWith(reader, "\x89PNG\r\n\x1a\n")) return StillFormat::Png;
    if (StartsWith(reader, "\xFF\xD8\xFF")) return StillFormat::Jpeg;
    if (StartsWith(reader, "II*\0") || StartsWith(reader, "MM\0*")) return StillFormat::Tiff;
    if (StartsWith(reader, "GIF87a") || StartsWith(reader, "GIF89a")) return StillFormat::Gif;
    if (StartsWith(reader, "8BPS")) return StillFormat::Psd;
    if (EndsWithTga(name)) return StillFormat::Tga;
    return std::nullopt;
}

std::optional<StillFacts> FactsOf(HeaderReader& reader, std::string_view name) {
    const std::optional<StillFormat> format = FormatOf(reader, name);
    if (!format) return std::nullopt;
    switch (*format) {
        case StillFormat::Bmp: return BmpFacts(reader);
        case StillFormat::Png: return PngFacts(reader);
        case StillFormat::Jpeg: return JpegFacts(reader);
        case StillFormat::Tiff: return TiffFacts(reader);
        case StillFormat::Gif: return GifFacts(reader);
        case StillFormat::Psd: return PsdFacts(reader);
        case StillFormat::Tga: return TgaFacts(reader);
        // Only the demuxers know these, from the whole file.
        case StillFormat::Decoded: break;
    }
    return std::nullopt;
}

}  // namespace platform::media::still
