// Where an MP4 or QuickTime file's tables place its samples (ISO/IEC 14496-12 8.6 to 8.8).
//
// A track's sample table lists each sample's size ("stsz" or "stz2"), the offset of each chunk ("stco" or
// "co64") and the runs of chunks that hold a like number of samples ("stsc"): a chunk's samples follow one
// another from its offset. A fragment's track run ("trun") lists its samples in the same way, from an
// offset of the fragment's base ("tfhd"), with the sizes that its track's defaults ("trex") leave out.

#include "platform/media/iso_samples.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/byte_window.h"
#include "platform/media/media_input.h"

namespace platform::media {
namespace {

using Extent = SampleBoxes::Extent;

constexpr std::size_t kWindow = 4096;
constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
// Farther than any file's end, and far from what a 64-bit signed offset holds.
constexpr std::uint64_t kFar = std::uint64_t{1} << 62;

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::uint64_t Sum(std::uint64_t a, std::uint64_t b) { return a > kMost - b ? kMost : a + b; }

std::uint64_t Product(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMost / b ? kMost : a * b; }

/// Reads a table's numbers in order through a window of its own, so that tables read side by side each
/// cost a read of the file a window.
class Cursor {
public:
    explicit Cursor(MediaInput& input) : window_(input, kWindow) {}

    /// The big-endian number of `bytes`, at most 8, at `at`; 0 where the file cannot be read there.
    std::uint64_t Number(std::uint64_t at, std::size_t bytes) {
        std::array<std::uint8_t, 8> read{};
        const std::span<std::uint8_t> number = std::span(read).first(std::min(bytes, read.size()));
        if (window_.Read(at, number) < number.size()) return 0;
        std::uint64_t value = 0;
        for (const std::uint8_t byte : number) value = value << 8 | byte;
        return value;
    }

    /// The `bits` (4, 8, 16, 32 or 64) of entry `index` of the entries from `first`.
    std::uint64_t Entry(std::uint64_t first, std::uint64_t index, std::uint64_t bits) {
        if (bits != 4) return Number(first + index * bits / 8, bits / 8);
        const std::uint64_t pair = Number(first + index / 2, 1);
        return index % 2 == 0 ? pair >> 4 : pair & 0xF;
    }

private:
    ByteWindow window_;
};

/// A box within another, by its type.
struct Box {
    std::string type;
    Extent extent;

    std::string Named() const { return "its \"" + type + "\" box at byte " + std::to_string(extent.at); }
};

/// The boxes that `holder` holds, which the walk of the file's boxes found whole.
std::vector<Box> ChildrenOf(MediaInput& input, const Extent& holder) {
    std::vector<Box> children;
    Cursor cursor(input);
    for (std::uint64_t at = holder.body; at + 8 <= holder.end;) {
        std::uint64_t size = cursor.Number(at, 4), header = 8;
        if (size == 1) {
            size = cursor.Number(at + 8, 8);
            header = 16;
        }
        if (size < header || size > holder.end - at) break;
        std::string type(4, ' ');
        for (std::size_t i = 0; i < type.size(); ++i)
            type[i] = static_cast<char>(cursor.Number(at + 4 + i, 1));
        children.push_back({type, {at, at + header, at + size}});
        at += size;
    }
    return children;
}

const Box* First(const std::vector<Box>& boxes, std::string_view type, std::string_view other = {}) {
    const auto found = std::ranges::find_if(
        boxes, [&](const Box& box) { return box.type == type || (!other.empty() && box.type == other); });
    return found == boxes.end() ? nullptr : &*found;
}

/// Where a sample's bytes must end: with the "mdat" box that holds its first byte, or with the file.
class DataLimits {
public:
    DataLimits(const std::vector<Extent>& data, std::uint64_t file_size)
        : data_(data), file_size_(file_size) {}

    std::uint64_t EndFor(std::uint64_t at) const {
        const Extent* holder = HolderOf(at);
        return holder ? holder->end : file_size_;
    }

    /// Why a sample that begins at `at`, of a chunk or run from `from`, cannot end past its limit.
    std::string Limit(std::uint64_t from, std::uint64_t at) const {
        const Extent* holder = HolderOf(from);
        if (!holder)
            return ", where it begins at byte " + std::to_string(at) + " and the file ends at byte " +
                   std::to_string(file_size_);
        return ", where it begins at byte " + std::to_string(at) + " and its \"mdat\" box at byte " +
               std::to_string(holder->at) + " ends at byte " + std::to_string(holder->end);
    }

    std::uint64_t FileSize() const { return file_size_; }

    /// Why the first sample of a fragment's run cannot begin at `at`, where no "mdat" box holds it in its
    /// data; nothing where one does, or where the file has none.
    std::optional<std::string> OutsideTheData(std::uint64_t at) const {
        if (data_.empty() || HolderOf(at)) return std::nullopt;
        const auto next = std::ranges::upper_bound(data_, at, {}, &Extent::end);
        const Extent& nearest = next == data_.end() ? data_.back() : *next;
        return ", where its \"mdat\" box at byte " + std::to_string(nearest.at) + " holds data from byte " +
               std::to_string(nearest.body) + " to byte " + std::to_string(nearest.end);
    }

private:
    // The boxes of data follow one another in the file.
    const Extent* HolderOf(std::uint64_t at) const {
        const auto after = std::ranges::upper_bound(data_, at, {}, &Extent::body);
        if (after == data_.begin()) return nullptr;
        const Extent& holder = *std::prev(after);
        return at < holder.end ? &holder : nullptr;
    }

    const std::vector<Extent>& data_;
    std::uint64_t file_size_ = 0;
};

/// A sample that begins at `at`, in a chunk or run from `from`, and runs past the data that holds it.
HeaderFieldFault SampleTooLong(const std::string& named, std::uint64_t sample, std::uint64_t size,
                               std::string field, const DataLimits& limits, std::uint64_t from,
                               std::uint64_t at) {
    return {named + " gives sample " + std::to_string(sample) + " a size of " + Bytes(size), std::move(field),
            limits.Limit(from, at)};
}

/// The sizes of a track's samples, from its "stsz" or its compact "stz2".
struct SampleSizes {
    const Box* box = nullptr;
    std::uint64_t count = 0;
    std::uint64_t fixed = 0;  ///< The one size of every sample, or 0 where each has its own.
    std::uint64_t bits = 32;

    SampleSizes(const Box& sizes, Cursor& cursor) : box(&sizes) {
        const std::uint64_t body = sizes.extent.body;
        if (sizes.type == "stz2") {
            bits = cursor.Number(body + 7, 1);
        } else {
            fixed = cursor.Number(body + 4, 4);
        }
        count = cursor.Number(body + 8, 4);
    }

    std::uint64_t Of(Cursor& cursor, std::uint64_t index) const {
        return fixed != 0 ? fixed : cursor.Entry(box->extent.body + 12, index, bits);
    }

    std::string Field() const { return fixed != 0 ? "sample_size" : "entry_size"; }
};

/// A track's table of runs of chunks: from each run's first chunk on, its chunks hold its count of samples.
class ChunkRuns {
public:
    ChunkRuns(const Box& runs, Cursor& cursor, std::uint64_t chunks)
        : box_(runs), cursor_(cursor), chunks_(chunks), count_(cursor.Number(runs.extent.body + 4, 4)) {}

    /// Damage to the runs: a first chunk that does not follow the run before or lies past the chunks, or
    /// counts of samples that add up to other than `samples`.
    std::optional<HeaderFieldFault> Damage(std::uint64_t samples, const SampleSizes& sizes) {
        std::uint64_t total = 0;
        for (std::uint64_t run = 0; run < count_; ++run) {
            const std::uint64_t first = FirstChunk(run);
            const std::string gives = box_.Named() + " gives run " + std::to_string(run + 1) +
                                      " from chunk " + std::to_string(first);
            if (run == 0 && first != 1)
                return HeaderFieldFault{gives, "first_chunk", ", where the first runs from chunk 1"};
            if (run > 0 && first <= FirstChunk(run - 1))
                return HeaderFieldFault{gives, "first_chunk",
                                        ", where run " + std::to_string(run) + " is from chunk " +
                                            std::to_string(FirstChunk(run - 1))};
            if (first > chunks_)
                return HeaderFieldFault{gives, "first_chunk",
                                        ", where the track has " + std::to_string(chunks_) +
                                            (chunks_ == 1 ? " chunk" : " chunks")};
            total = Sum(total, Product(PerChunk(run), EndOf(run) - first));
        }
        if (total == samples) return std::nullopt;
        return HeaderFieldFault{box_.Named() + " puts " + std::to_string(total) + " samples in the track's " +
                                    std::to_string(chunks_) + (chunks_ == 1 ? " chunk" : " chunks"),
                                "samples_per_chunk",
                                ", where " + sizes.box->Named() + " gives " + std::to_string(samples)};
    }

    /// The samples of chunk `chunk`, counted from 1, where the runs follow one another.
    std::uint64_t SamplesIn(std::uint64_t chunk) {
        while (run_ + 1 < count_ && FirstChunk(run_ + 1) <= chunk) ++run_;
        return count_ == 0 ? 0 : PerChunk(run_);
    }

private:
    std::uint64_t FirstChunk(std::uint64_t run) { return cursor_.Number(Entry(run), 4); }
    std::uint64_t PerChunk(std::uint64_t run) { return cursor_.Number(Entry(run) + 4, 4); }
    std::uint64_t EndOf(std::uint64_t run) { return run + 1 < count_ ? FirstChunk(run + 1) : chunks_ + 1; }
    // Each run gives its first chunk, its samples a chunk and its description in 32 bits each.
    std::uint64_t Entry(std::uint64_t run) const { return box_.extent.body + 8 + run * 12; }

    const Box& box_;
    Cursor& cursor_;
    std::uint64_t chunks_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t run_ = 0;
};

/// The first damage to one track's table of samples.
std::optional<HeaderFieldFault> TrackDamage(MediaInput& input, const Extent& table,
                                            const DataLimits& limits) {
    const std::vector<Box> boxes = ChildrenOf(input, table);
    const Box* sizes_box = First(boxes, "stsz", "stz2");
    const Box* chunks_box = First(boxes, "stco", "co64");
    const Box* runs_box = First(boxes, "stsc");
    if (!sizes_box || !chunks_box || !runs_box) return std::nullopt;
    Cursor size_cursor(input), chunk_cursor(input), run_cursor(input);
    const SampleSizes sizes(*sizes_box, size_cursor);
    const std::uint64_t chunks = chunk_cursor.Number(chunks_box->extent.body + 4, 4);
    const std::uint64_t offset_bytes = chunks_box->type == "co64" ? 8 : 4;
    ChunkRuns runs(*runs_box, run_cursor, chunks);
    if (auto fault = runs.Damage(sizes.count, sizes)) return fault;

    std::uint64_t sample = 0;
    for (std::uint64_t chunk = 1; chunk <= chunks && sample < sizes.count; ++chunk) {
        const std::uint64_t from =
            chunk_cursor.Number(chunks_box->extent.body + 8 + (chunk - 1) * offset_bytes, offset_bytes);
        const std::uint64_t end = limits.EndFor(from);
        std::uint64_t at = from;
        for (std::uint64_t in_chunk = runs.SamplesIn(chunk); in_chunk > 0 && sample < sizes.count;
             --in_chunk) {
            const std::uint64_t size = sizes.Of(size_cursor, sample++);
            if (at > end || size > end - at)
                return SampleTooLong(sizes_box->Named(), sample, size, sizes.Field(), limits, from, at);
            at += size;
        }
    }

    // Each entry of the table of times gives a count of samples and their duration, in 32 bits each.
    const Box* times = First(boxes, "stts");
    if (!times) return std::nullopt;
    Cursor time_cursor(input);
    const std::uint64_t entries = time_cursor.Number(times->extent.body + 4, 4);
    std::uint64_t timed = 0;
    for (std::uint64_t entry = 0; entry < entries; ++entry)
        timed = Sum(timed, time_cursor.Number(times->extent.body + 8 + entry * 8, 4));
    if (timed == sizes.count) return std::nullopt;
    return HeaderFieldFault{times->Named() + " gives the times of " + std::to_string(timed) + " samples",
                            "sample_count",
                            ", where " + sizes_box->Named() + " gives " + std::to_string(sizes.count)};
}

// The flags of a fragment's track header (8.8.7) and of its runs (8.8.8) that lay out their fields.
constexpr std::uint32_t kBaseDataOffset = 0x1;
constexpr std::uint32_t kSampleDescription = 0x2;
constexpr std::uint32_t kDefaultDuration = 0x8;
constexpr std::uint32_t kDefaultSize = 0x10;
constexpr std::uint32_t kBaseIsMoof = 0x20000;
constexpr std::uint32_t kDataOffset = 0x1;
constexpr std::uint32_t kFirstSampleFlags = 0x4;
constexpr std::uint32_t kSampleDuration = 0x100;
constexpr std::uint32_t kSampleSize = 0x200;
constexpr std::uint32_t kSampleFields = 0xF00;

/// Walks the runs of a file's fragments, each from its base, against the data that holds them.
class FragmentWalk {
public:
    FragmentWalk(MediaInput& input, const SampleBoxes& boxes, const DataLimits& limits)
        : input_(input), cursor_(input), limits_(limits) {
        // A track's defaults give its track ID, its description, duration, size and flags in 32 bits each.
        constexpr std::uint64_t kDefaultsHeld = 24;
        for (const Extent& defaults : boxes.defaults)
            if (defaults.end - defaults.body >= kDefaultsHeld)
                default_size_[cursor_.Number(defaults.body + 4, 4)] = cursor_.Number(defaults.body + 16, 4);
    }

    std::optional<HeaderFieldFault> Damage(const Extent& fragment) {
        std::uint64_t data_end = fragment.at;
        bool first = true;
        placed_.clear();
        for (const Box& track : ChildrenOf(input_, fragment)) {
            if (track.type != "traf") continue;
            if (auto fault = RunsDamage(fragment, track, first, data_end)) return fault;
            first = false;
        }
        return std::nullopt;
    }

private:
    /// The damage to a fragment's track, whose data follows `data_end` unless its header says where; leaves
    /// `data_end` where its data ends.
    std::optional<HeaderFieldFault> RunsDamage(const Extent& fragment, const Box& track, bool first,
                                               std::uint64_t& data_end) {
        const std::vector<Box> boxes = ChildrenOf(input_, track.extent);
        const Box* header = First(boxes, "tfhd");
        if (!header) return std::nullopt;
        const std::uint64_t body = header->extent.body;
        const auto flags = static_cast<std::uint32_t>(cursor_.Number(body, 4) & 0xFFFFFF);
        std::uint64_t field = body + 8;
        const std::uint64_t wanted = 8 + (flags & kBaseDataOffset ? 8 : 0) +
                                     (flags & kSampleDescription ? 4 : 0) +
                                     (flags & kDefaultDuration ? 4 : 0) + (flags & kDefaultSize ? 4 : 0);
        if (header->extent.end - body < wanted)
            return GivenSize(header->Named().substr(4), header->extent.end - header->extent.at, "size",
                             ", where its flags call for " +
                                 Bytes(header->extent.body - header->extent.at + wanted) + " at least");
        std::uint64_t base = first || (flags & kBaseIsMoof) ? fragment.at : data_end;
        if (flags & kBaseDataOffset) {
            base = cursor_.Number(field, 8);
            field += 8;
        }
        if (flags & kSampleDescription) field += 4;
        if (flags & kDefaultDuration) field += 4;
        const auto found = default_size_.find(cursor_.Number(body + 4, 4));
        std::optional<std::uint64_t> size;
        if (flags & kDefaultSize) {
            size = cursor_.Number(field, 4);
        } else if (found != default_size_.end()) {
            size = found->second;
        }
        data_end = base;
        for (const Box& run : boxes) {
            if (run.type != "trun") continue;
            if (auto fault = RunDamage(run, base, size, data_end)) return fault;
        }
        return std::nullopt;
    }

    /// The damage to a run whose data is at its offset from `base` or, with none, at `data_end`, where its
    /// samples' sizes are given or `size`; leaves `data_end` where its data ends.
    std::optional<HeaderFieldFault> RunDamage(const Box& run, std::uint64_t base,
                                              std::optional<std::uint64_t> size, std::uint64_t& data_end) {
        const std::uint64_t body = run.extent.body;
        const auto flags = static_cast<std::uint32_t>(cursor_.Number(body, 4) & 0xFFFFFF);
        const std::uint64_t count = cursor_.Number(body + 4, 4);
        std::uint64_t entries = body + 8;
        std::uint64_t at = data_end;
        if (flags & kDataOffset) {
            // The offset is signed, from the base.
            const auto offset =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(cursor_.Number(entries, 4)));
            const std::int64_t start = static_cast<std::int64_t>(std::min(base, kFar)) + offset;
            if (count > 0 && (start < 0 || static_cast<std::uint64_t>(start) >= limits_.FileSize()))
                return HeaderFieldFault{
                    run.Named() + " gives its first sample at byte " + std::to_string(start), "data_offset",
                    ", where the file holds " + Bytes(limits_.FileSize())};
            at = static_cast<std::uint64_t>(start);
            entries += 4;
            if (count > 0)
                if (std::optional<std::string> outside = limits_.OutsideTheData(at))
                    return HeaderFieldFault{
                        run.Named() + " gives its first sample at byte " + std::to_string(at), "data_offset",
                        *std::move(outside)};
        }
        if (flags & kFirstSampleFlags) entries += 4;
        const std::uint64_t stride = 4 * static_cast<std::uint64_t>(std::popcount(flags & kSampleFields));
        const std::uint64_t size_at = flags & kSampleDuration ? 4 : 0;
        const std::uint64_t from = at;
        const std::uint64_t end = limits_.EndFor(from);
        if (!(flags & kSampleSize)) {
            // Every sample of the run has the default size: the first that ends past the data is found at
            // once.
            if (!size) return std::nullopt;
            const std::uint64_t room = at > end ? 0 : end - at;
            if (Product(count, *size) > room) {
                const std::uint64_t sample = *size == 0 ? 0 : room / *size;
                return SampleTooLong(run.Named(), sample + 1, *size, "default_sample_size", limits_, from,
                                     at + sample * *size);
            }
            data_end = at + count * *size;
            return Placed(run, from, data_end);
        }
        for (std::uint64_t sample = 0; sample < count; ++sample) {
            const std::uint64_t given = cursor_.Number(entries + sample * stride + size_at, 4);
            if (at > end || given > end - at)
                return SampleTooLong(run.Named(), sample + 1, given, "sample_size", limits_, from, at);
            at += given;
        }
        data_end = at;
        return Placed(run, from, data_end);
    }

    /// Notes the bytes of a run of the fragment, from `from` to `end`, and refuses them where they are
    /// bytes of another of its runs: its tracks' runs may follow one another in any order, with gaps, but
    /// no sample is two samples.
    std::optional<HeaderFieldFault> Placed(const Box& run, std::uint64_t from, std::uint64_t end) {
        if (end == from) return std::nullopt;
        for (const PlacedRun& other : placed_) {
            if (from >= other.end || end <= other.from) continue;
            return HeaderFieldFault{run.Named() + " puts its samples in bytes " + std::to_string(from) +
                                        " to " + std::to_string(end),
                                    "data_offset",
                                    ", where those of " + other.named + " are bytes " +
                                        std::to_string(other.from) + " to " + std::to_string(other.end)};
        }
        placed_.push_back({run.Named(), from, end});
        return std::nullopt;
    }

    /// The bytes that a run of the fragment being walked gives its samples.
    struct PlacedRun {
        std::string named;
        std::uint64_t from = 0;
        std::uint64_t end = 0;
    };

    MediaInput& input_;
    Cursor cursor_;
    const DataLimits& limits_;
    std::map<std::uint64_t, std::uint64_t> default_size_;
    std::vector<PlacedRun> placed_;
};

}  // namespace

std::optional<HeaderFieldFault> FirstMisplacedSample(MediaInput& input, std::uint64_t file_size,
                                                     const SampleBoxes& boxes) {
    const DataLimits limits(boxes.data, file_size);
    for (const Extent& table : boxes.tables) {
        if (auto fault = TrackDamage(input, table, limits)) return fault;
    }
    FragmentWalk fragments(input, boxes, limits);
    for (const Extent& fragment : boxes.fragments) {
        if (auto fault = fragments.Damage(fragment)) return fault;
    }
    return std::nullopt;
}

std::optional<HeaderFieldFault> FirstMisplacedVideoSample(MediaInput& input, std::uint64_t file_size,
                                                          const SampleBoxes& boxes) {
    const DataLimits limits(boxes.data, file_size);
    for (std::size_t index = 0; index < boxes.tables.size() && index < boxes.video.size(); ++index) {
        if (!boxes.video[index]) continue;
        if (auto fault = TrackDamage(input, boxes.tables[index], limits)) return fault;
    }
    return std::nullopt;
}

}  // namespace platform::media
