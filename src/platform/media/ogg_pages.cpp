// The pages of an Ogg file, walked for the first that is damaged.
//
// An Ogg file (RFC 3533) is a sequence of pages, each of one or more logical streams told apart by their
// serial numbers: a header of 27 bytes ("OggS", the version 0, flags, a 64-bit granule position, the
// stream's serial number, the page's number in its stream and a CRC-32 of the page), a table of segments'
// sizes and the segments. A packet ends at a segment shorter than 255 bytes; the granule position is that of
// the last packet that ends on the page, or -1 where none does. An Opus stream's positions count samples at
// 48 kHz from the first that its encoder made, of which a player skips the pre-skip of its header; a FLAC
// stream's first packet holds its STREAMINFO block.

#include "platform/media/ogg_pages.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/media/byte_window.h"
#include "platform/media/flac_frames.h"
#include "platform/media/media_input.h"

namespace platform::media {
namespace {

constexpr std::size_t kPageHeader = 27;
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kFlagsAt = 5;
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kNumberAt = 18;
constexpr std::size_t kChecksumAt = 22;
constexpr std::size_t kSegmentsAt = 26;
constexpr std::uint8_t kContinues = 0x01;
constexpr std::uint8_t kBeginsStream = 0x02;
constexpr std::uint8_t kEndOfStream = 0x04;
constexpr std::uint8_t kWholeSegment = 255;
constexpr std::int64_t kNoPacketEnds = -1;

std::uint64_t LittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

/// The CRC-32 of RFC 3533: polynomial 0x04C11DB7, most significant bit first, no reflection, starting
/// from 0 and not inverted.
class PageChecksum {
public:
    PageChecksum() {
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t crc = byte << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ 0x04C11DB7u : crc << 1;
            table_[byte] = crc;
        }
    }

    /// Of a page whose checksum field is counted as zero.
    std::uint32_t Of(std::span<const std::uint8_t> page) const {
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < page.size(); ++i) {
            const std::uint8_t byte = i >= kChecksumAt && i < kChecksumAt + 4 ? 0 : page[i];
            crc = crc << 8 ^ table_[(crc >> 24 ^ byte) & 0xFF];
        }
        return crc;
    }

private:
    std::array<std::uint32_t, 256> table_{};
};

std::string PageAt(std::uint64_t at) { return "page at byte " + std::to_string(at); }

/// What the walk keeps of each stream: the number of its last page, and the granule positions of the last
/// pages on which a packet ends, where the later went back against the earlier.
struct StreamPages {
    std::uint32_t number = 0;
    std::uint64_t granule_page = 0;
    std::int64_t granule = 0;
    bool has_granule = false;
    bool ended = false;
    /// Of an Opus stream, the samples that its identification header has a player skip, until the first page
    /// of its sound.
    std::optional<std::uint64_t> pre_skip;
    /// Of a FLAC stream, its STREAMINFO block, until its first frame.
    std::optional<std::vector<std::uint8_t>> stream_info;
    /// A page whose granule position went back: either it or the one before is damaged, as the next tells.
    std::optional<std::uint64_t> back_page;
    std::int64_t back_granule = 0;
};

/// Which of two pages whose granule positions go back is damaged, as a third page of the stream tells: the
/// later where the third goes on from the earlier, else the earlier.
HeaderFieldFault GranuleGoesBack(const StreamPages& stream,
                                 std::optional<std::pair<std::uint64_t, std::int64_t>> next) {
    const bool later = next && next->second >= stream.granule;
    if (later) {
        return {"its " + PageAt(*stream.back_page) + " gives the granule position " +
                    std::to_string(stream.back_granule),
                "granule_position",
                ", where the pages of its stream before and after it, at bytes " +
                    std::to_string(stream.granule_page) + " and " + std::to_string(next->first) + ", give " +
                    std::to_string(stream.granule) + " and " + std::to_string(next->second)};
    }
    return {"its " + PageAt(stream.granule_page) + " gives the granule position " +
                std::to_string(stream.granule),
            "granule_position",
            ", where the next page of its stream, at byte " + std::to_string(*stream.back_page) + ", gives " +
                std::to_string(stream.back_granule)};
}

class PageWalk {
public:
    PageWalk(MediaInput& input, std::uint64_t file_size) : window_(input, 1 << 20), file_size_(file_size) {}

    std::optional<HeaderFieldFault> Walk() {
        std::uint64_t at = 0;
        while (at < file_size_) {
            std::array<std::uint8_t, kPageHeader> head{};
            const std::size_t read = window_.Read(at, head);
            if (window_.Stopped()) return std::nullopt;
            if (read < 4 || std::memcmp(head.data(), "OggS", 4) != 0) {
                if (at == 0) return std::nullopt;
                // What a file holds after every stream has ended is no part of them.
                if (AllEnded()) return std::nullopt;
                return HeaderFieldFault{
                    "the bytes at byte " + std::to_string(at) + ", after its " + PageAt(last_page_) +
                        ", open no page",
                    "capture_pattern",
                    ", where each page opens with \"OggS\" and a stream ends on a page that says so"};
            }
            if (read < kPageHeader)
                return HeaderFieldFault{
                    "the " + PageAt(at) + " is cut in its header", "number_page_segments",
                    ", where the file holds " + std::to_string(read) + " of its 27 bytes"};
            if (std::optional<HeaderFieldFault> fault = Page(at, head)) return fault;
            last_page_ = at;
            at += page_.size();
        }
        for (auto& [serial, stream] : streams_) {
            if (stream.back_page) return GranuleGoesBack(stream, std::nullopt);
        }
        return std::nullopt;
    }

private:
    bool AllEnded() const {
        for (const auto& [serial, stream] : streams_) {
            if (!stream.ended) return false;
        }
        return true;
    }

    std::optional<HeaderFieldFault> Page(std::uint64_t at, std::span<const std::uint8_t, kPageHeader> head) {
        if (head[kVersionAt] != 0)
            return HeaderFieldFault{
                "its " + PageAt(at) + " gives the version " + std::to_string(head[kVersionAt]),
                "stream_structure_version", ", where a page is of version 0"};
        const std::size_t segments = head[kSegmentsAt];
        std::vector<std::uint8_t> table(segments);
        if (window_.Read(at + kPageHeader, table) < segments)
            return HeaderFieldFault{"the " + PageAt(at) + " is cut in its table of segments", "segment_table",
                                    ", where the file holds " +
                                        std::to_string(file_size_ - at - kPageHeader) + " of its " +
                                        std::to_string(segments) + " bytes"};
        std::uint64_t body = 0;
        bool packet_ends = false;
        for (const std::uint8_t size : table) {
            body += size;
            packet_ends = packet_ends || size < kWholeSegment;
        }
        const std::uint64_t header = kPageHeader + segments;
        if (body > file_size_ - at - header)
            return HeaderFieldFault{
                "the table of segments of its " + PageAt(at) + " gives them " + std::to_string(body) +
                    (body == 1 ? " byte" : " bytes"),
                "segment_table",
                ", where the file holds " + std::to_string(file_size_ - at - header) + " more"};
        page_.resize(header + body);
        if (window_.Read(at, page_) < page_.size()) return std::nullopt;
        const auto given = static_cast<std::uint32_t>(LittleEndian(std::span(page_).subspan(kChecksumAt, 4)));
        if (const std::uint32_t made = checksum_.Of(page_); made != given)
            return HeaderFieldFault{"its " + PageAt(at) + " gives the checksum " + HexValue(given, 8),
                                    "CRC_checksum", ", where its bytes give " + HexValue(made, 8)};
        return InItsStream(at, head, packet_ends);
    }

    std::optional<HeaderFieldFault> InItsStream(std::uint64_t at,
                                                std::span<const std::uint8_t, kPageHeader> head,
                                                bool packet_ends) {
        const auto serial = static_cast<std::uint32_t>(LittleEndian(head.subspan(kSerialAt, 4)));
        const auto number = static_cast<std::uint32_t>(LittleEndian(head.subspan(kNumberAt, 4)));
        const auto granule = static_cast<std::int64_t>(LittleEndian(head.subspan(kGranuleAt, 8)));
        const auto [found, first] = streams_.try_emplace(serial);
        StreamPages& stream = found->second;
        // A chain of files may begin a stream of a serial number that one before it ended.
        const bool begins = first || (stream.ended && (head[kFlagsAt] & kBeginsStream) != 0);
        if (begins)
            stream = StreamPages{.pre_skip = PreSkip(head[kSegmentsAt]),
                                 .stream_info = StreamInfo(head[kSegmentsAt])};
        if (!begins && number != stream.number + 1)
            return HeaderFieldFault{
                "its " + PageAt(at) + " gives the number " + std::to_string(number), "page_sequence_number",
                ", where the page before of its stream gives " + std::to_string(stream.number)};
        stream.number = number;
        stream.ended = (head[kFlagsAt] & kEndOfStream) != 0;
        if (stream.stream_info && !begins && (head[kFlagsAt] & kContinues) == 0) {
            // Its headers' packets open with other bytes than a frame's sync code.
            const std::size_t body = kPageHeader + head[kSegmentsAt];
            if (page_.size() > body && page_[body] == 0xFF) {
                const std::vector<std::uint8_t> stream_info =
                    *std::exchange(stream.stream_info, std::nullopt);
                if (auto fault = FlacRateFault(stream_info, std::span(page_).subspan(body), at + body))
                    return fault;
            }
        }
        if (granule == kNoPacketEnds) {
            if (packet_ends)
                return HeaderFieldFault{"its " + PageAt(at) + " gives the granule position -1",
                                        "granule_position",
                                        ", where a packet ends on it, whose position it gives"};
            return std::nullopt;
        }
        if (stream.back_page) return GranuleGoesBack(stream, std::pair{at, granule});
        if (stream.has_granule && granule < stream.granule) {
            stream.back_page = at;
            stream.back_granule = granule;
            return std::nullopt;
        }
        stream.granule_page = at;
        stream.granule = granule;
        stream.has_granule = true;
        // Its headers' pages end at the granule position 0.
        if (stream.pre_skip && granule > 0) {
            const std::uint64_t skipped = *stream.pre_skip;
            stream.pre_skip.reset();
            if (skipped >= static_cast<std::uint64_t>(granule))
                return HeaderFieldFault{
                    "its identification header gives a pre-skip of " + std::to_string(skipped) + " samples",
                    "Pre-skip",
                    ", where the first page of its sound, at byte " + std::to_string(at) +
                        ", ends at sample " + std::to_string(granule)};
        }
        return std::nullopt;
    }

    /// The STREAMINFO block of the FLAC mapping's first header (0x7F, "FLAC", its version and count of
    /// headers, "fLaC" and the block with its header) that opens the page in `page_` of `segments`
    /// segments; nothing where it opens none.
    std::optional<std::vector<std::uint8_t>> StreamInfo(std::size_t segments) const {
        constexpr std::string_view kMagic =
            "\x7F"
            "FLAC";
        constexpr std::size_t kStreamInfoAt = 17;
        const std::size_t body = kPageHeader + segments;
        if (page_.size() < body + kStreamInfoAt + kStreamInfoBytes ||
            std::memcmp(page_.data() + body, kMagic.data(), kMagic.size()) != 0)
            return std::nullopt;
        const auto from = page_.begin() + std::ptrdiff_t(body + kStreamInfoAt);
        return std::vector<std::uint8_t>(from, from + kStreamInfoBytes);
    }

    /// The pre-skip of the Opus identification header (RFC 7845, 5.1) that opens the page in `page_` of
    /// `segments` segments; nothing where it opens none.
    std::optional<std::uint64_t> PreSkip(std::size_t segments) const {
        constexpr std::string_view kMagic = "OpusHead";
        constexpr std::size_t kPreSkipAt = 10;
        const std::size_t body = kPageHeader + segments;
        if (page_.size() < body + kPreSkipAt + 2 ||
            std::memcmp(page_.data() + body, kMagic.data(), kMagic.size()) != 0)
            return std::nullopt;
        return LittleEndian(std::span(page_).subspan(body + kPreSkipAt, 2));
    }

    ByteWindow window_;
    std::uint64_t file_size_ = 0;
    PageChecksum checksum_;
    std::vector<std::uint8_t> page_;
    std::map<std::uint32_t, StreamPages> streams_;
    std::uint64_t last_page_ = 0;
};

}  // namespace

std::optional<HeaderFieldFault> FindOggDamage(MediaInput& input) {
    const std::int64_t size = input.Size();
    if (size <= 0) return std::nullopt;
    return PageWalk(input, static_cast<std::uint64_t>(size)).Walk();
}

}  // namespace platform::media
