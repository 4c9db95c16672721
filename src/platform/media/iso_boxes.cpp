#include "platform/media/iso_boxes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/media/byte_window.h"
#include "platform/media/iso_samples.h"
#include "platform/media/media_input.h"

namespace platform::media {
namespace {

// A box opens with its size in 32 bits and its type; a size of 1 puts a 64-bit size after the type, and one
// of 0 runs the file's last box to its end. A full box's version and flags follow in 32 bits.
constexpr std::uint64_t kHeader = 8;
constexpr std::uint64_t kLargeHeader = 16;
constexpr std::uint64_t kTypeAt = 4;
constexpr std::uint64_t kCountBytes = 4;
constexpr std::uint32_t kLargeSize = 1;
constexpr std::uint32_t kToTheEnd = 0;
constexpr int kDeepest = 32;
// More boxes than a film holds: a file of more is walked no further.
constexpr std::size_t kMostBoxes = std::size_t{1} << 20;
constexpr std::size_t kWindow = 4096;

// The boxes that hold boxes alone, which the walk goes into.
constexpr std::string_view kContainers[] = {"moov", "trak", "mdia", "minf", "stbl", "edts", "dinf",
                                            "udta", "mvex", "moof", "traf", "mfra", "tref"};

std::uint64_t BigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

// The tables of counted entries that the walk checks.
constexpr std::string_view kTables[] = {"stts", "ctts", "co64", "stsc", "stss", "stps",
                                        "stco", "elst", "stsz", "stz2", "trun"};

/// Where a table's entries lie in its full box, counted from its version: its count of them at `count_at`,
/// and from `first` on, entries of `entry_bits` each.
struct Entries {
    std::string_view field;
    std::uint64_t count_at = 0;
    std::uint64_t first = 0;
    std::uint64_t entry_bits = 0;
};

// The fields of a table's full box that its layout is read from: version, flags, and two words after them.
constexpr std::uint64_t kTableStart = 12;
using TableStart = std::array<std::uint8_t, kTableStart>;

/// The layout of the entries of a box of `type` whose box begins with `start`; nothing for a box that is
/// not a table of counted entries. Every table holds its version, flags and count at least.
std::optional<Entries> EntriesOf(std::string_view type, const TableStart& start) {
    constexpr std::uint64_t kVersionAndFlags = 4;
    constexpr std::uint64_t kAfterCount = kVersionAndFlags + kCountBytes;
    const std::uint8_t version = start[0];
    const auto flags = static_cast<std::uint32_t>(BigEndian(std::span(start).subspan(1, 3)));
    if (type == "stts" || type == "ctts" || type == "co64") return Entries{"entry_count", 4, kAfterCount, 64};
    if (type == "stsc") return Entries{"entry_count", 4, kAfterCount, 96};
    if (type == "stss" || type == "stps" || type == "stco") return Entries{"entry_count", 4, kAfterCount, 32};
    if (type == "elst") return Entries{"entry_count", 4, kAfterCount, version == 1 ? 160u : 96u};
    // A table of sizes holds none where every sample has the one size that it gives before its count.
    if (type == "stsz")
        return Entries{"sample_count", 8, kAfterCount + 4,
                       BigEndian(std::span(start).subspan(4, 4)) == 0 ? 32u : 0u};
    if (type == "stz2") return Entries{"sample_count", 8, kAfterCount + 4, start[7]};
    // A run of a fragment: a data offset and the first sample's flags where its flags say, then the fields
    // of each sample that they name.
    if (type == "trun") {
        constexpr std::uint32_t kDataOffset = 0x1;
        constexpr std::uint32_t kFirstSampleFlags = 0x4;
        constexpr std::uint32_t kSampleFields = 0xF00;
        const std::uint64_t optional =
            ((flags & kDataOffset) ? 4 : 0) + ((flags & kFirstSampleFlags) ? 4 : 0);
        return Entries{"sample_count", 4, kAfterCount + optional,
                       32u * static_cast<unsigned>(std::popcount(flags & kSampleFields))};
    }
    return std::nullopt;
}

/// A box's type and where it begins, in the words of a refusal.
std::string Named(std::string_view type, std::uint64_t at) {
    const std::string where = "box at byte " + std::to_string(at);
    const bool printable = std::ranges::all_of(type, [](char c) { return c >= 0x20 && c < 0x7F; });
    return printable ? '"' + std::string(type) + "\" " + where : where;
}

std::string Plural(std::uint64_t count, std::string_view one, std::string_view more) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

class BoxWalk {
public:
    explicit BoxWalk(MediaInput& input) : input_(input), size_(input.Size()), window_(input, kWindow) {}

    std::optional<HeaderFieldFault> Walk() {
        if (!WalkBoxes()) return std::nullopt;
        if (fault_) return fault_;
        return FirstMisplacedSample(input_, static_cast<std::uint64_t>(size_), samples_);
    }

    /// The first sample that a video track's tables put where its data is not, in a file whose boxes are
    /// whole; nothing where a box is damaged, which `Walk` tells.
    std::optional<HeaderFieldFault> VideoSamples() {
        if (!WalkBoxes() || fault_) return std::nullopt;
        return FirstMisplacedVideoSample(input_, static_cast<std::uint64_t>(size_), samples_);
    }

    bool Fragmented() const { return !samples_.fragments.empty(); }

private:
    /// Walks every box of a file of ISO boxes, keeping the first damage in `fault_`: false where the file
    /// is not one, or could not be read to its end, so that where its samples lie is not asked.
    bool WalkBoxes() {
        if (size_ < 0) return false;
        std::array<std::uint8_t, kHeader> head{};
        if (Read(0, head) < kHeader ||
            std::string_view(reinterpret_cast<const char*>(&head[kTypeAt]), 4) != "ftyp")
            return false;
        fault_ = Within(0, static_cast<std::uint64_t>(size_), "the file", {}, 0);
        return fault_ || !stopped_;
    }

    /// Fills `out` from `at`, within the file, through a window of the file's bytes; the count is short only
    /// at the end of the file, or where the file cannot be read, which ends the walk.
    std::size_t Read(std::uint64_t at, std::span<std::uint8_t> out) {
        const std::size_t count = window_.Read(at, out);
        if (window_.Stopped()) stopped_ = true;
        return count;
    }

    /// The first damage to the boxes from `from` to `end`, which `holder` holds, `depth` boxes deep.
    std::optional<HeaderFieldFault> Within(std::uint64_t from, std::uint64_t end, const std::string& holder,
                                           std::string_view parent, int depth) {
        for (std::uint64_t at = from; at < end;) {
            if (++boxes_ > kMostBoxes) stopped_ = true;
            if (stopped_) break;
            const std::uint64_t left = end - at;
            std::array<std::uint8_t, kLargeHeader> head{};
            const std::size_t read = Read(at, std::span(head).first(std::min(left, kLargeHeader)));
            if (stopped_) break;
            if (read < kHeader) {
                // A list of QuickTime's atoms may end in a size of 0 alone.
                if (depth > 0 && read == kCountBytes && BigEndian(std::span(head).first(read)) == 0) break;
                return HeaderFieldFault{
                    "the box at byte " + std::to_string(at) + " is cut in its header", "size, type",
                    ", where " + holder + " holds " + std::to_string(left) + " of its 8 bytes"};
            }
            const std::string_view type(reinterpret_cast<const char*>(&head[kTypeAt]), 4);
            const auto named = [&] { return Named(type, at); };
            std::uint64_t size = BigEndian(std::span(head).first(4));
            std::uint64_t header = kHeader;
            std::string field = "size";
            if (size == kLargeSize) {
                if (read < kLargeHeader)
                    return HeaderFieldFault{
                        "its " + named() + " is cut in its header", "largesize",
                        ", where " + holder + " holds " + std::to_string(left) + " of its 16 bytes"};
                size = BigEndian(std::span(head).subspan(kHeader));
                header = kLargeHeader;
                field = "largesize";
                if (size < kLargeHeader)
                    return GivenSize(named(), size, field,
                                     ", where a box of a 64-bit size holds 16 bytes at least");
            } else if (size == kToTheEnd && depth == 0) {
                size = left;
            } else if (size < kHeader) {
                return GivenSize(named(), size, field, ", where a box holds 8 bytes at least");
            }
            if (size > left)
                return GivenSize(named(), size, field,
                                 ", where " + holder + " holds " + std::to_string(left) + " more");
            if (auto fault = OfTable(type, at, header, size)) return fault;
            Note(type, SampleBoxes::Extent{at, at + header, at + size}, parent, depth);
            if (depth < kDeepest && std::ranges::find(kContainers, type) != std::end(kContainers)) {
                if (auto fault = Within(at + header, at + size, "its \"" + std::string(type) + "\" box", type,
                                        depth + 1))
                    return fault;
            }
            at += size;
        }
        return std::nullopt;
    }

    /// Keeps where the boxes lie that say where the samples are.
    void Note(std::string_view type, const SampleBoxes::Extent& box, std::string_view parent, int depth) {
        // A track's media handler names its kind; the one of its media information names where its data
        // is kept, and is not asked.
        if (type == "trak") handler_.clear();
        if (type == "hdlr" && parent == "mdia") {
            std::array<std::uint8_t, 4> handler{};
            constexpr std::uint64_t kHandlerTypeAt = 8;
            if (Read(box.body + kHandlerTypeAt, handler) == handler.size())
                handler_.assign(reinterpret_cast<const char*>(handler.data()), handler.size());
        }
        if (type == "stbl") {
            samples_.tables.push_back(box);
            samples_.video.push_back(handler_ == "vide");
        }
        if (type == "trex") samples_.defaults.push_back(box);
        if (depth > 0) return;
        if (type == "moof") samples_.fragments.push_back(box);
        if (type == "mdat") samples_.data.push_back(box);
    }

    /// The damage to a table, the box of `type` and `size` bytes at `at` whose fields follow a header of
    /// `header`: one that does not hold its own fields, or counts more entries than it holds.
    std::optional<HeaderFieldFault> OfTable(std::string_view type, std::uint64_t at, std::uint64_t header,
                                            std::uint64_t size) {
        if (std::ranges::find(kTables, type) == std::end(kTables)) return std::nullopt;
        const auto named = [&] { return Named(type, at); };
        const std::uint64_t body = size - header;
        TableStart start{};
        Read(at + header, std::span(start).first(std::min(body, kTableStart)));
        const std::optional<Entries> entries = EntriesOf(type, start);
        if (!entries || stopped_) return std::nullopt;
        const std::uint64_t least = std::max(entries->count_at + kCountBytes, entries->first);
        if (body < least)
            return GivenSize(named(), size, "size",
                             ", where one holds " + std::to_string(header + least) + " bytes at least");
        if (type == "stz2" && entries->entry_bits != 4 && entries->entry_bits != 8 &&
            entries->entry_bits != 16)
            return HeaderFieldFault{
                "its " + named() + " gives entries of " + Plural(entries->entry_bits, "bit", "bits"),
                "field_size", ", where they are of 4, 8 or 16"};
        const std::uint64_t count = BigEndian(std::span(start).subspan(entries->count_at, kCountBytes));
        const std::uint64_t held_bits = (body - entries->first) * 8;
        if (entries->entry_bits == 0) return std::nullopt;
        if (count * entries->entry_bits > held_bits)
            return HeaderFieldFault{
                "its " + named() + " gives " + Plural(count, "entry", "entries"), std::string(entries->field),
                ", where the box holds " + std::to_string(held_bits / entries->entry_bits)};
        if (type == "stco" || type == "co64")
            return ChunkPastTheEnd(named(), at + header + entries->first, count, entries->entry_bits / 8);
        return std::nullopt;
    }

    /// The first of the `count` chunk offsets of `bytes` each from `from` that lies at or past the file's
    /// end, where the table named `named` lists them: every chunk holds a sample's bytes at least.
    std::optional<HeaderFieldFault> ChunkPastTheEnd(const std::string& named, std::uint64_t from,
                                                    std::uint64_t count, std::uint64_t bytes) {
        const auto file_size = static_cast<std::uint64_t>(size_);
        std::array<std::uint8_t, 8> entry{};
        for (std::uint64_t chunk = 0; chunk < count && !stopped_; ++chunk) {
            const std::span<std::uint8_t> offset = std::span(entry).first(bytes);
            if (Read(from + chunk * bytes, offset) < bytes) break;
            const std::uint64_t at = BigEndian(offset);
            if (at >= file_size)
                return HeaderFieldFault{"its " + named + " gives chunk " + std::to_string(chunk + 1) +
                                            " at byte " + std::to_string(at),
                                        "chunk_offset",
                                        ", where the file holds " + std::to_string(file_size) +
                                            (file_size == 1 ? " byte" : " bytes")};
        }
        return std::nullopt;
    }

    MediaInput& input_;
    std::int64_t size_ = -1;
    ByteWindow window_;
    std::size_t boxes_ = 0;
    bool stopped_ = false;
    std::optional<HeaderFieldFault> fault_;
    std::string handler_;
    SampleBoxes samples_;
};

}  // namespace

std::optional<HeaderFieldFault> FirstDamagedBox(MediaInput& input) { return BoxWalk(input).Walk(); }

std::optional<HeaderFieldFault> FirstDamagedVideoSample(MediaInput& input) {
    return BoxWalk(input).VideoSamples();
}

std::optional<HeaderFieldFault> FirstDamagedFragment(MediaInput& input) {
    BoxWalk walk(input);
    std::optional<HeaderFieldFault> fault = walk.Walk();
    return walk.Fragmented() ? fault : std::nullopt;
}

bool HoldsFragments(MediaInput& input) {
    BoxWalk walk(input);
    static_cast<void>(walk.Walk());
    return walk.Fragmented();
}

}  // namespace platform::media
