// The elements of a Matroska or WebM file, walked for the first that is damaged.
//
// An EBML file (RFC 8794) is a tree of elements, each an ID and a size, both of variable length, and its
// data; a master element's data is its children. Matroska (RFC 9559) names the tree: an EBML header, then
// a segment holding the seek head, the segment's information, the tracks, the clusters of blocks and the
// cues.

#include "platform/media/matroska_elements.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/media_input.h"

namespace platform::media {
namespace {

// Where an element may stand: in the file itself, in any master (Void and CRC-32, RFC 8794 11.3), or in the
// master of the ID given.
constexpr std::uint32_t kInTheFile = 0;
constexpr std::uint32_t kInAnyMaster = 1;

constexpr std::uint32_t kEbml = 0x1A45DFA3;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kCluster = 0x1F43B675;
constexpr std::uint32_t kSeekHead = 0x114D9B74;
constexpr std::uint32_t kSeek = 0x4DBB;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kTracks = 0x1654AE6B;
constexpr std::uint32_t kTrackEntry = 0xAE;
constexpr std::uint32_t kVideo = 0xE0;
constexpr std::uint32_t kAudio = 0xE1;
constexpr std::uint32_t kBlockGroup = 0xA0;
constexpr std::uint32_t kSimpleBlock = 0xA3;
constexpr std::uint32_t kBlock = 0xA1;
constexpr std::uint32_t kTrackNumber = 0xD7;
constexpr std::uint32_t kCues = 0x1C53BB6B;
constexpr std::uint32_t kCuePoint = 0xBB;

constexpr std::uint32_t kEbmlReadVersion = 0x42F7;
constexpr std::uint32_t kEbmlMaxIdLength = 0x42F2;
constexpr std::uint32_t kEbmlMaxSizeLength = 0x42F3;
constexpr std::uint32_t kDocType = 0x4282;

enum class Kind { Master, Unsigned, Data };

// A block opens with its track's number (1 byte at least), its timestamp of 2 bytes and its flags.
constexpr std::uint64_t kShortestBlock = 4;
constexpr std::uint64_t kLongestUnsigned = 8;

struct Element {
    std::uint32_t id = 0;
    std::string_view name;
    std::uint32_t parent = kInTheFile;
    Kind kind = Kind::Data;
    bool may_be_unknown = false;  ///< Whether its size may be unknown, its end told by what follows.
    std::uint64_t least = 0;      ///< The bytes that its data holds at least, and why.
    std::string_view why_least;
};

constexpr std::string_view kBlockHolds = ", where a block holds 4 at least: its track, timestamp and flags";

// The elements that the walk knows. Masters are walked into; the others are checked for their size alone.
constexpr Element kElements[] = {
    {kEbml, "EBML", kInTheFile, Kind::Master},
    {0x4286, "EBMLVersion", kEbml, Kind::Unsigned},
    {kEbmlReadVersion, "EBMLReadVersion", kEbml, Kind::Unsigned},
    {kEbmlMaxIdLength, "EBMLMaxIDLength", kEbml, Kind::Unsigned},
    {kEbmlMaxSizeLength, "EBMLMaxSizeLength", kEbml, Kind::Unsigned},
    {kDocType, "DocType", kEbml, Kind::Data, false, 1,
     ", where a document type's name holds 1 byte at least"},
    {0x4287, "DocTypeVersion", kEbml, Kind::Unsigned},
    {0x4285, "DocTypeReadVersion", kEbml, Kind::Unsigned},
    {0xEC, "Void", kInAnyMaster},
    {0xBF, "CRC-32", kInAnyMaster},
    {kSegment, "Segment", kInTheFile, Kind::Master, true},
    {kSeekHead, "SeekHead", kSegment, Kind::Master},
    {kSeek, "Seek", kSeekHead, Kind::Master},
    {0x53AB, "SeekID", kSeek},
    {0x53AC, "SeekPosition", kSeek, Kind::Unsigned},
    {kInfo, "Info", kSegment, Kind::Master},
    {0x2AD7B1, "TimestampScale", kInfo, Kind::Unsigned},
    {0x4489, "Duration", kInfo},
    {kTracks, "Tracks", kSegment, Kind::Master},
    {kTrackEntry, "TrackEntry", kTracks, Kind::Master},
    {kTrackNumber, "TrackNumber", kTrackEntry, Kind::Unsigned},
    {0x73C5, "TrackUID", kTrackEntry, Kind::Unsigned},
    {0x83, "TrackType", kTrackEntry, Kind::Unsigned},
    {0x86, "CodecID", kTrackEntry, Kind::Data, false, 1, ", where a codec's name holds 1 byte at least"},
    {0x63A2, "CodecPrivate", kTrackEntry},
    {kVideo, "Video", kTrackEntry, Kind::Master},
    {0xB0, "PixelWidth", kVideo, Kind::Unsigned},
    {0xBA, "PixelHeight", kVideo, Kind::Unsigned},
    {kAudio, "Audio", kTrackEntry, Kind::Master},
    {0xB5, "SamplingFrequency", kAudio},
    {0x9F, "Channels", kAudio, Kind::Unsigned},
    {kCluster, "Cluster", kSegment, Kind::Master, true},
    {0xE7, "Timestamp", kCluster, Kind::Unsigned},
    {kSimpleBlock, "SimpleBlock", kCluster, Kind::Data, false, kShortestBlock, kBlockHolds},
    {kBlockGroup, "BlockGroup", kCluster, Kind::Master},
    {kBlock, "Block", kBlockGroup, Kind::Data, false, kShortestBlock, kBlockHolds},
    {0x9B, "BlockDuration", kBlockGroup, Kind::Unsigned},
    {kCues, "Cues", kSegment, Kind::Master},
    {kCuePoint, "CuePoint", kCues, Kind::Master},
    {0xB3, "CueTime", kCuePoint, Kind::Unsigned},
    {0xB7, "CueTrackPositions", kCuePoint},
    {0x1043A770, "Chapters", kSegment},
    {0x1941A469, "Attachments", kSegment},
    {0x1254C367, "Tags", kSegment},
};

const Element* Find(std::uint32_t id) {
    const auto found = std::ranges::find(kElements, id, &Element::id);
    return found == std::end(kElements) ? nullptr : &*found;
}

// However small its elements, a walk ends: a film of hours holds a few million blocks at most.
constexpr int kMostElements = 1 << 24;

// A Matroska file's IDs take 4 bytes at most (RFC 9559 5.1), its sizes 8 (RFC 8794 4.4), so an element's
// header takes 12 at most.
constexpr std::size_t kLongestId = 4;
constexpr std::size_t kLongestSize = 8;
constexpr std::size_t kLongestHeader = kLongestId + kLongestSize;
// A header is read with the first bytes of its data, which hold a block's track number.
constexpr std::size_t kHeaderRead = kLongestHeader + 4;
// How far into a block whose size is damaged the start of the next block is looked for.
constexpr std::uint64_t kLongestScan = std::uint64_t{1} << 24;
// The blocks before damage in a cluster whose sizes are looked into, the last first.
constexpr std::size_t kBlocksLookedBack = 16;
// A document type's name, read as far as it needs to be told from "matroska" and "webm".
constexpr std::size_t kLongestDocType = 32;

constexpr std::string_view kIdField = "Element ID";
constexpr std::string_view kSizeField = "Element Data Size";

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

/// An element's header, as read.
struct Header {
    std::int64_t at = 0;  ///< Where the element begins.
    std::uint32_t id = 0;
    std::size_t id_width = 0;
    std::int64_t data = 0;  ///< Where its data begins.
    std::uint64_t size = 0;
    bool unknown = false;  ///< Its size is all ones: unknown.
    const Element* element = nullptr;
    std::array<std::uint8_t, kHeaderRead> bytes{};  ///< As read from `at`, `held` of them.
    std::size_t held = 0;

    /// The element by its name, or by its ID where the walk does not know it.
    std::string What() const {
        if (element) return '"' + std::string(element->name) + "\" element";
        return "element of ID " + HexValue(id, static_cast<int>(id_width * 2));
    }

    std::string Named() const { return "its " + What() + " at byte " + std::to_string(at); }
};

/// A master whose children are walked, or the file.
struct Level {
    const Header* master = nullptr;  ///< Nothing for the file.
    std::int64_t end = 0;            ///< Where its children end, or at most end where its size is unknown.
    bool unknown = false;
    bool cut = false;  ///< Its size runs past the end of the file, where its children end.

    bool Holds(const Element* element) const {
        if (!element) return true;
        if (element->parent == kInAnyMaster) return master != nullptr;
        return element->parent == (master ? master->id : kInTheFile);
    }
};

class ElementWalk {
public:
    explicit ElementWalk(MediaInput& input)
        : input_(input), file_size_(std::max<std::int64_t>(input.Size(), 0)) {}

    std::optional<HeaderFieldFault> Run() {
        Children(Level{nullptr, file_size_}, 0);
        return fault_;
    }

    /// Whether the damage found is to a block: its size or its track.
    bool InBlock() const {
        return fault_ && (fault_id_ == kSimpleBlock || fault_id_ == kBlock || fault_id_ == kBlockGroup);
    }

private:
    bool Ended() const { return fault_ || stopped_; }

    std::int64_t Fail(HeaderFieldFault fault) {
        if (!fault_) {
            fault_ = std::move(fault);
            fault_id_ = visiting_;
        }
        return file_size_;
    }

    std::string FileEnds() const { return "the file ends after " + Bytes(file_size_) + ": "; }
    std::string EndsWithin() const {
        return "the file ends after " + Bytes(file_size_) + ", within the header of ";
    }

    /// What holds `more` bytes after an element's start, in the words of a limit.
    std::string Holds(const Level& level, std::int64_t more) const {
        if (level.end == file_size_) return ", where the file holds " + std::to_string(more) + " of them";
        return ", where its " + level.master->What() + " holds " + std::to_string(more) + " more";
    }

    /// Walks the children of `level` from `at`, and gives where they end: at the level's end, or, where its
    /// size is unknown, before the first element that it cannot hold.
    std::int64_t Children(const Level& level, std::int64_t at) {
        const bool in_cluster = level.master && level.master->id == kCluster;
        std::vector<Header> blocks;  // The last blocks before the element at `at` in its cluster.
        while (at < level.end && !Ended()) {
            if (++elements_ > kMostElements) {
                stopped_ = true;
                break;
            }
            const std::optional<Header> header = HeaderAt(level, at);
            if (!header) {
                if (in_cluster && fault_) BlameBlockSize(level, blocks);
                return file_size_;
            }
            if (level.unknown && header->element && !level.Holds(header->element)) return at;
            at = Visit(level, *header);
            if (!in_cluster) continue;
            // Damage within a group of blocks whose own size was taken, or in the element after a block,
            // may be that of the block's size.
            if (header->id == kBlockGroup && fault_ && fault_id_ != kBlockGroup) {
                blocks.push_back(*header);
                BlameBlockSize(level, blocks);
            } else if (fault_) {
                BlameBlockSize(level, blocks);
            }
            // What a block's size runs into may be read as elements, blocks among them, of any ID.
            if (header->id == kSimpleBlock || header->id == kBlockGroup) {
                if (blocks.size() == kBlocksLookedBack) blocks.erase(blocks.begin());
                blocks.push_back(*header);
            }
        }
        visiting_ = level.master ? level.master->id : 0;
        if (!Ended() && level.cut)
            return Fail({FileEnds() + level.master->Named() + " gives a size of " + Bytes(level.master->size),
                         std::string(kSizeField), Holds(level, file_size_ - level.master->data)});
        return at;
    }

    /// Reads the header of the element at `at`, or nothing where it cannot be read.
    std::optional<Header> HeaderAt(const Level& level, std::int64_t at) {
        Header header;
        visiting_ = 0;
        const Result<std::size_t> read = input_.ReadAt(at, header.bytes);
        if (read.error != 0) {
            stopped_ = true;
            return std::nullopt;
        }
        header.held = read.value;
        const std::span<const std::uint8_t> held =
            std::span(header.bytes).first(std::min(read.value, kLongestHeader));
        header.at = at;
        if (!TakeId(header, held) || !TakeSize(header, held)) return std::nullopt;
        if (header.data > level.end) {
            Fail({header.Named() + " has a header of " + Bytes(static_cast<std::uint64_t>(header.data - at)),
                  std::string(kSizeField), Holds(level, level.end - at)});
            return std::nullopt;
        }
        return header;
    }

    /// An ID's length is told by the leading zeros of its first byte; the bits after them are neither all 0
    /// nor all 1 (RFC 8794 5).
    bool TakeId(Header& header, std::span<const std::uint8_t> held) {
        const std::string at = "its element at byte " + std::to_string(header.at);
        if (held[0] < 0x100 >> kLongestId) {
            Fail({at + " opens with the byte " + HexValue(held[0], 2), std::string(kIdField),
                  ", where an ID of 1 to 4 bytes opens with one of 0x10 or more"});
            return false;
        }
        header.id_width = static_cast<std::size_t>(std::countl_zero(held[0])) + 1;
        if (held.size() < header.id_width) {
            Fail({EndsWithin() + at, std::string(kIdField), ", whose ID takes " + Bytes(header.id_width)});
            return false;
        }
        for (const std::uint8_t byte : held.first(header.id_width)) header.id = header.id << 8 | byte;
        const std::uint32_t id_bits = (std::uint32_t{1} << 7 * header.id_width) - 1;
        if ((header.id & id_bits) == 0 || (header.id & id_bits) == id_bits) {
            Fail({at + " has the ID " + HexValue(header.id, static_cast<int>(header.id_width * 2)),
                  std::string(kIdField), ", which is reserved"});
            return false;
        }
        header.element = Find(header.id);
        return true;
    }

    /// A size's length is told as an ID's is; all its bits 1 leave it unknown (RFC 8794 6.2).
    bool TakeSize(Header& header, std::span<const std::uint8_t> held) {
        visiting_ = header.id;
        if (held.size() == header.id_width) {
            Fail({EndsWithin() + header.Named(), std::string(kSizeField), ", before its size"});
            return false;
        }
        const std::uint8_t first = held[header.id_width];
        if (first == 0) {
            Fail({header.Named() + " gives a size that opens with the byte 0x00", std::string(kSizeField),
                  ", where a size of 1 to 8 bytes opens with one that is not 0"});
            return false;
        }
        const auto size_width = static_cast<std::size_t>(std::countl_zero(first)) + 1;
        if (held.size() < header.id_width + size_width) {
            Fail({EndsWithin() + header.Named(), std::string(kSizeField),
                  ", whose size takes " + Bytes(size_width)});
            return false;
        }
        header.size = first & (0xFF >> size_width);
        for (const std::uint8_t byte : held.subspan(header.id_width + 1, size_width - 1))
            header.size = header.size << 8 | byte;
        header.unknown = header.size == (std::uint64_t{1} << 7 * size_width) - 1;
        header.data = header.at + static_cast<std::int64_t>(header.id_width + size_width);
        return true;
    }

    /// Checks an element, walks it where it is a master, and gives where the next begins.
    std::int64_t Visit(const Level& level, const Header& header) {
        const Element* element = header.element;
        const bool master = element && element->kind == Kind::Master && level.Holds(element);
        if (header.unknown) {
            if (!master || !element->may_be_unknown)
                return Fail({header.Named() + " gives an unknown size", std::string(kSizeField),
                             ", where only a \"Segment\" or \"Cluster\" element may leave its size unknown"});
            return Walked(header, Level{&header, level.end, true});
        }
        const auto room = static_cast<std::uint64_t>(level.end - header.data);
        if (header.size > room) {
            // A segment or cluster cut short is damaged where the walk comes to the end of the file in it.
            if (master && element->may_be_unknown && level.end == file_size_)
                return Walked(header, Level{&header, file_size_, false, true});
            return Fail({(level.end == file_size_ ? FileEnds() : "") + header.Named() + " gives a size of " +
                             Bytes(header.size),
                         std::string(kSizeField), Holds(level, static_cast<std::int64_t>(room))});
        }
        if (element && header.size < element->least)
            return Fail({header.Named() + " gives a size of " + Bytes(header.size), std::string(kSizeField),
                         std::string(element->why_least)});
        if (element && element->kind == Kind::Unsigned && header.size > kLongestUnsigned)
            return Fail({header.Named() + " gives a size of " + Bytes(header.size), std::string(kSizeField),
                         ", where a whole number holds 8 at most"});
        const std::int64_t end = header.data + static_cast<std::int64_t>(header.size);
        if (master) {
            Walked(header, Level{&header, end});
            return end;
        }
        if (level.master && level.master->id == kEbml) CheckHeaderValue(header);
        if (level.master && level.master->id == kTrackEntry && header.id == kTrackNumber) NoteTrack(header);
        if (element && (header.id == kSimpleBlock || header.id == kBlock) && level.Holds(element))
            CheckBlockTrack(header);
        return end;
    }

    std::int64_t Walked(const Header& header, const Level& level) { return Children(level, header.data); }

    /// The ID, size and first bytes of data of the element at `at`, where they are whole and the size known;
    /// nothing where they are not, and no damage noted.
    std::optional<Header> Peek(std::int64_t at) {
        Header header;
        header.at = at;
        const Result<std::size_t> read = input_.ReadAt(at, header.bytes);
        if (read.error != 0 || read.value == 0) return std::nullopt;
        header.held = read.value;
        const std::span<const std::uint8_t> held = std::span(header.bytes).first(read.value);
        if (held[0] < 0x100 >> kLongestId) return std::nullopt;
        header.id_width = static_cast<std::size_t>(std::countl_zero(held[0])) + 1;
        if (held.size() <= header.id_width || held[header.id_width] == 0) return std::nullopt;
        const auto size_width = static_cast<std::size_t>(std::countl_zero(held[header.id_width])) + 1;
        if (held.size() < header.id_width + size_width) return std::nullopt;
        for (const std::uint8_t byte : held.first(header.id_width)) header.id = header.id << 8 | byte;
        header.size = held[header.id_width] & (0xFF >> size_width);
        for (const std::uint8_t byte : held.subspan(header.id_width + 1, size_width - 1))
            header.size = header.size << 8 | byte;
        if (header.size == (std::uint64_t{1} << 7 * size_width) - 1) return std::nullopt;
        header.data = at + static_cast<std::int64_t>(header.id_width + size_width);
        header.element = Find(header.id);
        return header;
    }

    /// Whether a block's track number, or that of the first block of a group, is one that the file lists,
    /// where the bytes read with its header hold it; a group opens with its block.
    bool OfAListedTrack(const Header& block) const {
        const std::span<const std::uint8_t> held = std::span(block.bytes).first(block.held);
        auto at = static_cast<std::size_t>(block.data - block.at);
        if (block.id == kBlockGroup) {
            if (at < held.size() && held[at] != kBlock) return false;
            if (++at >= held.size()) return true;
            if (held[at] == 0) return false;
            at += static_cast<std::size_t>(std::countl_zero(held[at])) + 1;
        }
        if (tracks_.empty() || at >= held.size()) return true;
        if (held[at] == 0) return false;
        const auto width = static_cast<std::size_t>(std::countl_zero(held[at])) + 1;
        if (at + width > held.size()) return true;
        std::uint64_t track = held[at] & (0xFF >> width);
        for (const std::uint8_t byte : held.subspan(at + 1, width - 1)) track = track << 8 | byte;
        return std::ranges::find(tracks_, track) != tracks_.end();
    }

    /// Whether the elements of the cluster `level` from `at`, which opens a block, follow one another to
    /// its end: its size's end, an element that only a segment holds, or the end of the file. Each is one
    /// that a cluster holds, within the cluster, and each block of a track that the file lists.
    bool BlocksRunToTheEnd(const Level& level, std::int64_t at) {
        for (int steps = 0; steps < kMostElements; ++steps) {
            if (at == level.end) return true;
            const std::optional<Header> next = Peek(at);
            if (!next) return false;
            if (level.unknown && steps > 0 && next->element && next->element->parent == kSegment) return true;
            if (!next->element || !level.Holds(next->element) ||
                next->size > static_cast<std::uint64_t>(level.end - next->data))
                return false;
            const bool block = next->id == kSimpleBlock || next->id == kBlockGroup;
            if (block && (next->size < kShortestBlock || !OfAListedTrack(*next))) return false;
            at = next->data + static_cast<std::int64_t>(next->size);
        }
        return false;
    }

    /// Where the size of one of the cluster's last `blocks` runs past the start of the next block, the
    /// damage found after it is that of its size: names the last such block, where the elements from the
    /// first such start on follow one another to the cluster's end.
    void BlameBlockSize(const Level& level, const std::vector<Header>& blocks) {
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
            if (BlamedBlockSize(level, *block)) return;
    }

    /// Whether the damage is named as that of the block's size, as `BlameBlockSize` finds it. The bytes
    /// that its size gives are read once, up to a limit.
    bool BlamedBlockSize(const Level& level, const Header& block) {
        const std::int64_t from = block.data + static_cast<std::int64_t>(kShortestBlock);
        const std::int64_t to =
            std::min(level.end, block.data + static_cast<std::int64_t>(std::min(block.size, kLongestScan)));
        if (to <= from) return false;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(to - from));
        const Result<std::size_t> read = input_.ReadAt(from, bytes);
        if (read.error != 0) return false;
        for (std::size_t i = 0; i < read.value; ++i) {
            if (bytes[i] != kSimpleBlock && bytes[i] != kBlockGroup) continue;
            const std::int64_t next = from + static_cast<std::int64_t>(i);
            if (!BlocksRunToTheEnd(level, next)) continue;
            fault_ = HeaderFieldFault{
                block.Named() + " gives a size of " + Bytes(block.size), std::string(kSizeField),
                ", where the \"" + std::string(Find(bytes[i])->name) + "\" element after it begins at byte " +
                    std::to_string(next) + ", after " + std::to_string(next - block.data) + " of them"};
            fault_id_ = block.id;
            return true;
        }
        return false;
    }

    /// The first bytes of an element's data, as many as `out` holds and the element has, as read with its
    /// header or read now.
    std::span<const std::uint8_t> DataBytes(const Header& header, std::span<std::uint8_t> out) {
        const auto skip = static_cast<std::size_t>(header.data - header.at);
        const std::size_t wanted = std::min<std::uint64_t>(header.size, out.size());
        if (header.held >= skip + wanted) {
            std::copy_n(header.bytes.begin() + static_cast<std::ptrdiff_t>(skip), wanted, out.begin());
            return out.first(wanted);
        }
        const Result<std::size_t> read = input_.ReadAt(header.data, out.first(wanted));
        return out.first(read.error == 0 ? read.value : 0);
    }

    void NoteTrack(const Header& header) {
        std::array<std::uint8_t, kLongestUnsigned> bytes{};
        std::uint64_t number = 0;
        for (const std::uint8_t byte : DataBytes(header, bytes)) number = number << 8 | byte;
        tracks_.push_back(number);
    }

    /// A block opens with the number of its track, sized as an element's size is (RFC 9559 10.1), which
    /// is one of the file's tracks where its tracks came before.
    void CheckBlockTrack(const Header& header) {
        std::array<std::uint8_t, kLongestSize> bytes{};
        const std::span<const std::uint8_t> data = DataBytes(header, bytes);
        if (data.empty() || tracks_.empty()) return;
        constexpr std::string_view kField = "Track Number";
        if (data[0] == 0)
            return static_cast<void>(
                Fail({header.Named() + " gives a track number that opens with the byte 0x00",
                      std::string(kField), ", where a number of 1 to 8 bytes opens with one that is not 0"}));
        const auto width = static_cast<std::size_t>(std::countl_zero(data[0])) + 1;
        if (data.size() < width) return;
        std::uint64_t track = data[0] & (0xFF >> width);
        for (const std::uint8_t byte : data.subspan(1, width - 1)) track = track << 8 | byte;
        if (std::ranges::find(tracks_, track) != tracks_.end()) return;
        std::vector<std::uint64_t> known = tracks_;
        std::ranges::sort(known);
        std::string listed;
        for (std::size_t i = 0; i < known.size(); ++i)
            listed += (i == 0 ? "" : i + 1 == known.size() ? " and " : ", ") + std::to_string(known[i]);
        Fail({header.Named() + " gives track " + std::to_string(track), std::string(kField),
              known.size() == 1 ? ", where the file's one track is " + listed
                                : ", where the file's tracks are " + listed});
    }

    /// The values of the EBML header that a reader of Matroska takes or refuses the file by.
    void CheckHeaderValue(const Header& header) {
        std::array<std::uint8_t, kLongestDocType> bytes{};
        const std::size_t wanted = std::min<std::size_t>(header.size, bytes.size());
        const Result<std::size_t> read = input_.ReadAt(header.data, std::span(bytes).first(wanted));
        if (!header.element || read.error != 0 || read.value < wanted) return;
        const std::span<const std::uint8_t> data = std::span(bytes).first(wanted);
        std::uint64_t value = 0;
        for (const std::uint8_t byte : data) value = value << 8 | byte;
        const std::string field(header.element->name);
        const std::string gives = "its EBML header gives ";
        switch (header.id) {
            case kEbmlReadVersion:
                if (value != 1)
                    Fail({gives + "the read version " + std::to_string(value), field,
                          ", where a file of EBML version 1 gives 1"});
                break;
            case kEbmlMaxIdLength:
                if (value != kLongestId)
                    Fail({gives + "IDs of " + Bytes(value) + " at most", field,
                          ", where a Matroska file gives 4"});
                break;
            case kEbmlMaxSizeLength:
                if (value < 1 || value > kLongestSize)
                    Fail({gives + "sizes of " + Bytes(value) + " at most", field,
                          ", where a size takes 1 to 8"});
                break;
            case kDocType: {
                // A text element may be padded with zeros after its text (RFC 8794 7.4).
                std::span<const std::uint8_t> text = data;
                while (!text.empty() && text.back() == 0) text = text.first(text.size() - 1);
                std::string name;
                for (const std::uint8_t byte : text) name += byte >= 0x20 && byte < 0x7F ? char(byte) : '?';
                if (header.size > bytes.size()) name += "...";
                if (name != "matroska" && name != "webm")
                    Fail({gives + "the document type \"" + name + "\"", field,
                          ", where a Matroska file gives \"matroska\" and a WebM file \"webm\""});
                break;
            }
            default: break;
        }
    }

    MediaInput& input_;
    std::int64_t file_size_ = 0;
    std::optional<HeaderFieldFault> fault_;
    std::uint32_t visiting_ = 0;  ///< The ID of the element whose header or data is being read.
    std::uint32_t fault_id_ = 0;  ///< The ID of the element that the damage was found in.
    bool stopped_ = false;
    int elements_ = 0;
    std::vector<std::uint64_t> tracks_;  ///< The numbers that the file's tracks give, as they come.
};

bool OpensAsEbml(MediaInput& input) {
    std::array<std::uint8_t, kLongestId> magic{};
    const Result<std::size_t> read = input.ReadAt(0, magic);
    if (read.error != 0 || read.value < magic.size()) return false;
    std::uint32_t id = 0;
    for (const std::uint8_t byte : magic) id = id << 8 | byte;
    return id == kEbml;
}

}  // namespace

std::optional<HeaderFieldFault> FindMatroskaDamage(MediaInput& input) {
    if (!OpensAsEbml(input)) return std::nullopt;
    return ElementWalk(input).Run();
}

std::optional<HeaderFieldFault> FindDamagedMatroskaBlock(MediaInput& input) {
    if (!OpensAsEbml(input)) return std::nullopt;
    ElementWalk walk(input);
    std::optional<HeaderFieldFault> fault = walk.Run();
    return walk.InBlock() ? fault : std::nullopt;
}

}  // namespace platform::media
