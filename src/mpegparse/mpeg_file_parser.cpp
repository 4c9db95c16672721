/*
 * Reads sequence, GOP and picture headers from a stream by peeking at its bytes and skipping from
 * start code to start code. A search stops on the code it finds, where the matching parse method
 * has to begin; parsing passes that code, so the next search finds a later one. The latest
 * sequence header is kept in sequence_, and pictures are interpreted by its frame rate and
 * progressive flag, so it has to be parsed before them.
 */
#include "mpegparse/mpeg_file_parser.h"

#include <bit>
#include <cinttypes>
#include <limits>

#include "core/errors/mpeg_status.h"
#include "core/errors/trace.h"
#include "core/media/start_code.h"
#include "core/util/byte_order.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace syntax = MPEGSystemStreamParser;

namespace {

// Indexed by the four-bit frame rate code; codes 9 to 15 give 0.
constexpr float kFrameRates[16] = {0, 23.976F, 24, 25, 29.97F, 30, 50, 59.94F, 60};
constexpr float kHighestInterlacedRate = 30;
constexpr unsigned kBitRateValueBits = 18;

/// More than any header that is read has in front of its quantiser matrices.
constexpr std::size_t kHeaderLookahead = 32;

}  // namespace

CMPEGFileParser::CMPEGFileParser(rt_stream& stream, ProgressCallback progress)
    : progress_(std::move(progress)) {
    Attach(stream);
}

CMPEGFileParser::CMPEGFileParser(const std::string& path, ProgressCallback progress)
    : file_(std::make_unique<universal_file_rt_stream>(path, universal_file_rt_stream::kRead)),
      progress_(std::move(progress)) {
    Attach(*file_);
}

CMPEGFileParser::~CMPEGFileParser() = default;

// The size is what remains at this moment, so in a stream that was partly read it covers only the
// rest.
void CMPEGFileParser::Attach(rt_stream& stream) { size_ = input_.emplace(stream).GetBytesRemaining(); }

// Position and size are shifted alike, which keeps their ratio. Without a callback the answer is
// 0.
std::int32_t CMPEGFileParser::ReportProgress() const {
    if (!progress_) return 0;
    const std::uint64_t size = size_;
    const int shift = std::max(0, static_cast<int>(std::bit_width(size >> 32)) - 1);
    return progress_(GetPosition() >> shift, size >> shift);
}

void CMPEGFileParser::SkipSliceStart() { Skip(start_code::kSize); }

// The first byte lands in the lowest bits: 00 00 01 B3 gives 0xB3010000. Bytes past the end of the
// input count as zero.
std::uint32_t CMPEGFileParser::Peek32() {
    std::array<std::uint8_t, sizeof(std::uint32_t)> word{};
    const ByteSpan bytes = input_->Peek(word.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), word.size()), word.begin());
    return LoadLittleEndian<std::uint32_t>(word.data());
}

// Does not move when a start code already begins here, so a caller that wants the following one
// must skip this one first.
std::optional<std::uint8_t> CMPEGFileParser::NextStartCode() {
    return FindStartCodeWithin(std::numeric_limits<std::int64_t>::max());
}

// The budget counts bytes skipped, and a code must begin before it is used up: with a budget of
// 10, a code 10 bytes ahead is reached but not reported. Fewer than four remaining bytes end the
// search and stay unread.
std::optional<std::uint8_t> CMPEGFileParser::FindStartCodeWithin(std::int64_t budget) {
    while (budget > 0) {
        const ByteSpan bytes = input_->Peek(start_code::kSize);
        if (bytes.size() < start_code::kSize) break;
        if (start_code::Begins(bytes)) return bytes[start_code::kSize - 1];
        const std::int64_t step = std::min<std::int64_t>(start_code::Find(bytes), budget);
        Skip(step);
        budget -= step;
    }
    return std::nullopt;
}

// Success leaves the input on the code, ready for its parse method. Too little input at the call
// and a search that runs out answer different codes.
std::int32_t CMPEGFileParser::SeekStartCode(std::uint8_t code) {
    if (input_->Peek(start_code::kSize).size() < start_code::kSize) return mpeg_status::kUnexpectedStartCode;
    while (const auto found = NextStartCode()) {
        if (found == code) return 0;
        Skip(start_code::kSize);
    }
    return mpeg_status::kNoStartCode;
}

/// Steps over the start code only: no header can imitate one, so the next search passes the rest.
template <typename Header>
std::optional<Header> CMPEGFileParser::ReadHeader(std::uint8_t code, Header (*parse)(BitExtractor)) {
    // The span is still read after the Skip below, so this relies on Skip leaving the peeked bytes
    // in place.
    const ByteSpan bytes = input_->Peek(kHeaderLookahead);
    if (!start_code::Begins(bytes, code)) return std::nullopt;
    Skip(start_code::kSize);
    try {
        return parse(BitExtractor(bytes.subspan(start_code::kSize)));
    } catch (const no_more_bits_error&) {
        // The header was cut short. Its start code has been passed by now, so calling again does
        // not retry it.
        return std::nullopt;
    }
}

bool CMPEGFileParser::AtExtension(syntax::ExtensionId id) {
    const ByteSpan bytes = input_->Peek(start_code::kSize + 1);
    // The id lies in the byte after the start code, so a bare start code at the end of the input
    // is not enough.
    return start_code::Begins(bytes, start_code::kExtension) && bytes.size() > start_code::kSize &&
           syntax::PeekExtensionId(BitExtractor(bytes.subspan(start_code::kSize))) == id;
}

std::optional<SequenceHeaderInfo> CMPEGFileParser::ParseSequenceHeader() {
    const std::int64_t position = GetPosition();
    const auto header = ReadHeader(start_code::kSequenceHeader, syntax::ParseSequenceHeader);
    if (!header) return std::nullopt;

    // Replaced only once a header has been parsed, so a failed call keeps the former sequence. The
    // search for is_mpeg2 also passes the rest of the header, including any matrices, and leaves
    // the input on the next start code.
    sequence_ = {
        .position = position,
        .horizontal_size = header->horizontal_size_value,
        .vertical_size = header->vertical_size_value,
        .frame_rate_code = header->frame_rate_code,
        .frame_rate = kFrameRates[header->frame_rate_code],
        .bit_rate = header->bit_rate_value,
        .is_mpeg2 = NextStartCode() == start_code::kExtension,
        .aspect_ratio_information = header->aspect_ratio_information,
        .vbv_buffer_size = header->vbv_buffer_size_value * MpegVideo::kVbvBufferUnit,
    };
    // Comes after the assignment above because it adjusts the frame rate and bit rate stored
    // there. The loop below then passes the remaining extensions.
    if (AtExtension(syntax::ExtensionId::Sequence)) ReadSequenceExtension();
    while (NextStartCode() == start_code::kExtension) Skip(start_code::kSize);

    // The stored bit rate is in units; it is widened before the multiplication because 30 bits
    // times the unit can exceed 32.
    DebugPrintf("%" PRId64 " Sequence Header %" PRIu64 "\n", position,
                std::uint64_t{sequence_.bit_rate} * MpegVideo::kBitRateUnit);
    return sequence_;
}

void CMPEGFileParser::ReadSequenceExtension() {
    const auto extension = ReadHeader(start_code::kExtension, syntax::ParseSequenceExtension);
    if (!extension) return;
    sequence_.extension = {
        .progressive_sequence = extension->progressive_sequence,
        .chroma_format = static_cast<std::uint8_t>(extension->chroma_format),
        .frame_rate_extension_n = static_cast<std::uint8_t>(extension->frame_rate_extension_n),
        .frame_rate_extension_d = static_cast<std::uint8_t>(extension->frame_rate_extension_d),
        .bit_rate_extension = extension->bit_rate_extension,
    };
    // The float constants prevent an integer division: n = 0 and d = 1 halve the rate instead of
    // making it 0.
    sequence_.frame_rate *=
        (extension->frame_rate_extension_n + 1.0F) / (extension->frame_rate_extension_d + 1.0F);
    // The extension holds the bits above the header's 18, so an extension of 1 adds 262144 units.
    sequence_.bit_rate |= extension->bit_rate_extension << kBitRateValueBits;
}

std::optional<GOPHeaderInfo> CMPEGFileParser::ParseGOPHeader() {
    // Taken before ReadHeader moves the input, so that it names the start code itself.
    const std::int64_t position = GetPosition();
    const auto header = ReadHeader(start_code::kGroup, syntax::ParseGOPHeader);
    if (!header) return std::nullopt;
    return GOPHeaderInfo{*header, position};
}

std::optional<PictureInfo> CMPEGFileParser::ParsePicture() {
    const std::int64_t position = GetPosition();
    const auto header = ReadHeader(start_code::kPicture, syntax::ParsePictureHeader);
    if (!header) return std::nullopt;

    PictureInfo picture{.header = {*header, position}};
    // An extension that directly follows the picture header has to be the picture coding
    // extension, or the picture is refused.
    if (NextStartCode() == start_code::kExtension && !ReadPictureExtensions(picture)) return std::nullopt;

    // At these rates a whole frame lasts as long as one field at half the rate, so it counts as 1.
    // Any other count throws instead of returning nullopt.
    if (sequence_.frame_rate > kHighestInterlacedRate) {
        if (picture.header.field_count != 2)
            throw std::runtime_error("Only support 2 field pictures at 50fps and 59.94fps");
        picture.header.field_count = 1;
    }
    return picture;
}

bool CMPEGFileParser::ReadPictureExtensions(PictureInfo& picture) {
    if (!AtExtension(syntax::ExtensionId::PictureCoding)) return false;
    auto coding = ReadHeader(start_code::kExtension, syntax::ParsePictureCodingExtension);
    if (!coding) return false;
    // Copied before repeat_first_field may be cleared below, so the caller sees the flag as it was
    // in the stream.
    picture.coding_extension = {coding->picture_structure, coding->top_field_first, coding->progressive_frame,
                                coding->repeat_first_field, true};

    // There is a frame centre offset for each field shown or, in a progressive sequence, each frame.
    const bool progressive_sequence = sequence_.extension.progressive_sequence;
    // Uses the flag as coded, since the offsets present depend on it. In a progressive sequence 6
    // fields mean 3 offsets, and a single field, which would halve to 0, still means 1.
    const unsigned flagged_fields = DisplayedFields(*coding, progressive_sequence);
    picture.pan_scan = ReadPanScan(progressive_sequence ? std::max(1U, flagged_fields / 2) : flagged_fields);

    // An interlaced frame may not repeat a field.
    if (!progressive_sequence && !coding->progressive_frame) coding->repeat_first_field = false;
    picture.header.field_count = DisplayedFields(*coding, progressive_sequence);
    return true;
}

// Looks through the extensions and user data up to the next start code of another kind. Without a
// display extension the result is empty.
PanScanInfo CMPEGFileParser::ReadPanScan(std::size_t offset_count) {
    for (auto code = NextStartCode(); code == start_code::kExtension || code == start_code::kUserData;
         code = NextStartCode()) {
        if (!AtExtension(syntax::ExtensionId::PictureDisplay)) {
            Skip(start_code::kSize);
            continue;
        }
        PanScanInfo pan_scan = *ReadHeader(start_code::kExtension, syntax::ParsePictureDisplayExtension);
        // The parser sees only the extension's bits, not how many offsets this picture calls for.
        // The surplus is cut off and zeroed: with a count of 1, offsets[1] and those after it are
        // cleared.
        pan_scan.offset_count = std::min(pan_scan.offset_count, offset_count);
        std::ranges::fill(std::span(pan_scan.offsets).subspan(pan_scan.offset_count),
                          PanScanInfo::FrameCentreOffset{});
        return pan_scan;
    }
    return {};
}
