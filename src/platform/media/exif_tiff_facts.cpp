#include "platform/media/exif_tiff_facts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/media/still_header_reader.h"

namespace platform::media::still {
namespace {

// TIFF's first image file directory: its entries' tags, their first values and counts. `base` is where the
// TIFF header stands, from which its offsets count: 0 in a TIFF file, the start of the EXIF data in a JPEG.
struct TiffEntry {
    std::uint32_t tag = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;
    /// The second of two shorts that the entry holds itself; else 0.
    std::uint32_t second = 0;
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
        const bool two_shorts = *type == kShort && *count == 2;
        visit(TiffEntry{*tag, *count, number(value_at, width).value_or(0),
                        two_shorts ? number(value_at + 2, 2).value_or(0) : 0});
    }
    return true;
}

constexpr std::uint32_t kOrientationTag = 274;

Orientation OrientationOf(std::uint32_t value) {
    const bool known =
        value >= std::uint32_t(Orientation::Upright) && value <= std::uint32_t(Orientation::TurnedRight);
    return known ? Orientation(value) : Orientation::Upright;
}

// A JPEG's APP1 segment of EXIF data: "Exif", two zeros, and a TIFF header and directory. Nothing for an APP1
// segment of other data, such as XMP.
std::optional<Orientation> SegmentOrientation(HeaderReader& reader, std::int64_t segment,
                                              std::uint32_t length) {
    constexpr std::string_view kExif{"Exif\0\0", 6};
    constexpr std::int64_t kTiffHeaderBytes = 8;
    std::array<std::uint8_t, kExif.size()> name{};
    if (length < 2 + kExif.size() + kTiffHeaderBytes || !reader.Read(segment, name) ||
        std::memcmp(name.data(), kExif.data(), kExif.size()) != 0) {
        return std::nullopt;
    }
    return ExifOrientation(reader, segment + std::int64_t(kExif.size()));
}

// Why the samples of a TIFF's pixels are refused: they are read as 1 to 4 samples a pixel, of 8 or 16 bits,
// and a single sample also of 1, 2, 4 or 12 bits. Else nothing.
std::optional<HeaderFieldFault> TiffSampleFault(std::uint32_t bits, std::uint32_t samples) {
    constexpr std::uint32_t kMostSamples = 4;
    if (samples == 0 || samples > kMostSamples) {
        return Fault(std::to_string(samples) + " samples a pixel", "SamplesPerPixel",
                     "a TIFF is read with 1 to " + std::to_string(kMostSamples));
    }
    const bool single = samples == 1;
    if (bits == 8 || bits == 16 || (single && (bits == 1 || bits == 2 || bits == 4 || bits == 12)))
        return std::nullopt;
    return Fault(std::to_string(bits) + " bits a sample", "BitsPerSample",
                 "a TIFF of " + std::to_string(samples) + (single ? " sample" : " samples") +
                     " a pixel is read with " + (single ? "1, 2, 4, 8, 12 or 16" : "8 or 16"));
}

// Why a JPEG's frame header is refused: a baseline frame has samples of 8 bits, a lossless one of 2 to 16,
// the others of 8 or 12; a progressive frame has 1 to 4 components, the others 1 to 255. Else nothing.
std::optional<HeaderFieldFault> FrameFault(std::uint32_t marker, std::uint32_t precision,
                                           std::uint32_t components) {
    constexpr std::uint32_t kBaseline = 0xC0;
    const bool lossless = (marker & 3) == 3;
    const bool progressive = (marker & 3) == 2;
    const auto precise = [&]() -> std::optional<std::string> {
        if (marker == kBaseline) return precision == 8 ? std::nullopt : std::optional("8");
        if (lossless) return precision >= 2 && precision <= 16 ? std::nullopt : std::optional("2 to 16");
        return precision == 8 || precision == 12 ? std::nullopt : std::optional("8 or 12");
    }();
    const std::uint32_t most_components = progressive ? 4 : 255;
    if (precise) {
        return Fault("a sample precision of " + std::to_string(precision) + " bits", "P",
                     "a frame of its kind has " + *precise);
    }
    if (components == 0 || components > most_components) {
        return Fault(std::to_string(components) + " components", "Nf",
                     "a frame of its kind has 1 to " + std::to_string(most_components));
    }
    return std::nullopt;
}

// Why a frame header's components are refused, where it holds fewer than it counts or one is sampled other
// than 1 to 4 times each way; else nothing. The header at `at` is `length` bytes long, its marker left out.
std::optional<HeaderFieldFault> FrameComponentsFault(HeaderReader& reader, std::int64_t at,
                                                     std::uint32_t length, std::uint32_t components) {
    constexpr std::uint32_t kFixedBytes = 8;  // its length, precision, height, width and count
    constexpr std::uint32_t kComponentBytes = 3;
    constexpr std::uint32_t kMostSamples = 4;
    if (length < kFixedBytes + kComponentBytes * components) {
        const std::uint32_t held = length < kFixedBytes ? 0 : (length - kFixedBytes) / kComponentBytes;
        return Fault(std::to_string(components) + " components", "Nf",
                     "its frame header of " + std::to_string(length) + " bytes (field Lf) holds " +
                         std::to_string(held));
    }
    for (std::uint32_t i = 0; i < components; ++i) {
        const auto sampling = reader.Big(at + 2 + kFixedBytes + kComponentBytes * i + 1, 1);
        if (!sampling) return std::nullopt;
        const std::uint32_t across = *sampling >> 4, down = *sampling & 0x0F;
        if (across == 0 || across > kMostSamples || down == 0 || down > kMostSamples) {
            return Fault("component " + std::to_string(i + 1) + " sampled " + std::to_string(across) +
                             " across and " + std::to_string(down) + " down",
                         "H, V", "a component is sampled 1 to " + std::to_string(kMostSamples) + " each way");
        }
    }
    return std::nullopt;
}

// The frames that the decoders read are of Huffman coding and not differential: baseline, extended
// sequential, progressive and lossless (SOF0 to SOF3). Of the others, markers SOF5 to SOF7 are differential
// and SOF9 to SOF15 of arithmetic coding; SOF13 to SOF15 are both.
std::optional<HeaderFieldFault> CodingUnread(std::uint32_t marker) {
    constexpr std::uint32_t kFirstFrame = 0xC0, kDifferential = 0x04, kArithmetic = 0x08;
    const std::uint32_t kind = marker - kFirstFrame;
    if ((kind & (kDifferential | kArithmetic)) == 0) return std::nullopt;
    const std::string frame = (kind & kDifferential) != 0 ? "a differential frame" : "a frame";
    const std::string coding = (kind & kArithmetic) != 0 ? " of arithmetic coding" : " of Huffman coding";
    return HeaderFieldFault{"its header gives " + frame + coding, "SOF" + std::to_string(kind),
                            ", a JPEG coding that is not read: the frames read are of Huffman coding, "
                            "sequential, progressive or lossless (SOF0 to SOF3)"};
}

// A JPEG's start of frame, whose marker stands at `at`: the precision, the size and the count of components.
std::optional<StillFacts> FrameFacts(HeaderReader& reader, std::int64_t at, std::uint32_t marker,
                                     Orientation orientation) {
    const auto precision = reader.Big(at + 4, 1), height = reader.Big(at + 5, 2);
    const auto width = reader.Big(at + 7, 2), components = reader.Big(at + 9, 1);
    if (!precision || !height || !width || !components) return std::nullopt;
    StillFacts facts{StillFormat::Jpeg,
                     std::int32_t(*width),
                     std::int32_t(*height),
                     std::int32_t(*precision * *components),
                     false,
                     orientation};
    facts.unread = CodingUnread(marker);
    facts.fault = FrameFault(marker, *precision, *components);
    if (const auto length = reader.Big(at + 2, 2); !facts.fault && length)
        facts.fault = FrameComponentsFault(reader, at, *length, *components);
    StandUpright(facts);
    return facts;
}

}  // namespace

Orientation ExifOrientation(HeaderReader& reader, std::int64_t base) {
    Orientation orientation = Orientation::Upright;
    ReadFirstDirectory(reader, base, [&](const TiffEntry& entry) {
        if (entry.tag == kOrientationTag) orientation = OrientationOf(entry.value);
    });
    return orientation;
}

HeaderFieldFault Fault(const std::string& what, std::string_view field, const std::string& taken) {
    return {"its header gives " + what, std::string(field), ", where " + taken};
}

void StandUpright(StillFacts& facts) {
    if (facts.orientation >= Orientation::Transposed) std::swap(facts.width, facts.height);
}

std::optional<StillFacts> TiffFacts(HeaderReader& reader) {
    enum Tag : std::uint32_t {
        kWidth = 256,
        kLength = 257,
        kBitsPerSample = 258,
        kPhotometric = 262,
        kSamplesPerPixel = 277,
        kExtraSamples = 338,
        kYCbCrSubSampling = 530
    };
    constexpr std::uint32_t kYCbCr = 6;
    StillFacts facts{StillFormat::Tiff};
    std::uint32_t bits = 1;
    std::uint32_t samples = 1;
    std::uint32_t photometric = 0;
    // Colour that no tag subsamples is subsampled 2 times each way.
    std::array<std::uint32_t, 2> subsampled{2, 2};
    const bool read = ReadFirstDirectory(reader, 0, [&](const TiffEntry& entry) {
        switch (entry.tag) {
            case kWidth: facts.width = std::int32_t(entry.value); break;
            case kLength: facts.height = std::int32_t(entry.value); break;
            case kBitsPerSample: bits = entry.value; break;
            case kSamplesPerPixel: samples = entry.value; break;
            case kExtraSamples: facts.alpha = entry.count > 0; break;
            case kPhotometric: photometric = entry.value; break;
            case kYCbCrSubSampling:
                if (entry.count == 2) subsampled = {entry.value, entry.second};
                break;
            case kOrientationTag: facts.orientation = OrientationOf(entry.value); break;
            default: break;
        }
    });
    if (!read) return std::nullopt;
    facts.fault = TiffSampleFault(bits, samples);
    const auto defined = [](std::uint32_t factor) { return factor == 1 || factor == 2 || factor == 4; };
    if (!facts.fault && photometric == kYCbCr && !(defined(subsampled[0]) && defined(subsampled[1]))) {
        facts.fault = Fault("colour subsampled " + std::to_string(subsampled[0]) + " across and " +
                                std::to_string(subsampled[1]) + " down",
                            "YCbCrSubSampling", "a TIFF subsamples it 1, 2 or 4 times each way");
    }
    facts.depth = std::int32_t(std::min<std::uint32_t>(bits * samples, 1024));
    StandUpright(facts);
    return facts;
}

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
        if (start_of_frame)
            return FrameFacts(reader, at, *marker, orientation.value_or(Orientation::Upright));
        // The first EXIF segment counts.
        if (*marker == kApp1 && !orientation) orientation = SegmentOrientation(reader, at + 4, *length);
        at += 2 + std::int64_t(*length);
    }
    return std::nullopt;
}

}  // namespace platform::media::still
