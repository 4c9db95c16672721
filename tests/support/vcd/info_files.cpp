/*
 * Turns the information files of a Video CD or Super Video CD into plain structs and throws
 * Violation at the first rule they break. A Reader wraps one file, checks the bounds of its
 * accesses and puts the file's name and the byte offset into the message. ReadPsd depends on two
 * of the other results: the table from ReadLot and the highest list identifier, which ReadInfo
 * yields. It reads the descriptors first and only then checks the table and the links, because a
 * list may link to one that lies further on.
 */
#include "support/vcd/info_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vcdcheck {
namespace {

constexpr std::size_t kSector = 2048;

[[noreturn]] void Fail(const std::string& file, std::size_t offset, const std::string& what) {
    throw Violation(file + " at byte " + std::to_string(offset) + ": " + what);
}

/// Reads big-endian numbers and the other fields of one file, and names the file and the place of a fault.
class Reader {
public:
    Reader(std::string file, Bytes bytes) : file_(std::move(file)), bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    [[noreturn]] void Fail(std::size_t offset, const std::string& what) const {
        vcdcheck::Fail(file_, offset, what);
    }

    unsigned U8(std::size_t at) const {
        Need(at, 1);
        return bytes_[at];
    }
    unsigned U16(std::size_t at) const { return U8(at) << 8 | U8(at + 1); }
    std::uint32_t U32(std::size_t at) const { return std::uint32_t{U16(at)} << 16 | U16(at + 2); }
    std::string Text(std::size_t at, std::size_t length) const {
        Need(at, length);
        return std::string(bytes_.begin() + at, bytes_.begin() + at + length);
    }

    // Each nibble is one decimal digit, so 0x59 gives 59, while 0x5A fails because its low nibble
    // is 10.
    unsigned Bcd(std::size_t at) const {
        const unsigned value = U8(at);
        if ((value >> 4) > 9 || (value & 0xF) > 9)
            Fail(at, "not binary-coded decimal: " + std::to_string(value));
        return (value >> 4) * 10 + (value & 0xF);
    }

    // The minute has no limit but that of two decimal digits. The bytes 0x01 0x02 0x10 give 1:02
    // and frame 10, which Msf::Sectors turns into 62 * 75 + 10 = 4660.
    Msf Time(std::size_t at) const {
        const Msf time{Bcd(at), Bcd(at + 1), Bcd(at + 2)};
        if (time.second >= 60) Fail(at + 1, "second " + std::to_string(time.second));
        if (time.frame >= 75) Fail(at + 2, "frame " + std::to_string(time.frame));
        return time;
    }

    void ExpectText(std::size_t at, const std::string& text) const {
        if (Text(at, text.size()) != text) Fail(at, "expected \"" + text + "\"");
    }

    // The range stops before `to`; an empty one passes, as when a list needs no padding.
    void ExpectZeros(std::size_t from, std::size_t to) const {
        for (std::size_t at = from; at < to; ++at) {
            if (U8(at) != 0) Fail(at, "a reserved or unused byte is not 0");
        }
    }

    void ExpectSize(std::size_t size) const {
        if (Size() != size)
            Fail(0, "the file has " + std::to_string(Size()) + " bytes, not " + std::to_string(size));
    }

private:
    void Need(std::size_t at, std::size_t length) const {
        if (at + length > bytes_.size()) Fail(at, "the file ends");
    }

    std::string file_;
    // A view, not a copy: the caller's buffer must live as long as the Reader. The structs that
    // the readers return hold copies.
    Bytes bytes_;
};

// INFO

constexpr std::size_t kPalFlags = 98;
constexpr std::size_t kMaxSegments = 1980;

void ReadKind(const Reader& in, Info& info) {
    const std::string identifier = in.Text(0, 8);
    info.version = in.U8(8);
    info.profile = in.U8(9);
    if (identifier == "VIDEO_CD") {
        info.kind = DiscKind::VideoCD;
        if (info.version != 2 || info.profile != 0) in.Fail(8, "a Video CD 2.0 has version 2, profile 0");
    } else if (identifier == "SUPERVCD") {
        info.kind = DiscKind::SuperVideoCD;
        if (info.version != 1 || info.profile != 0)
            in.Fail(8, "a Super Video CD 1.0 has version 1, profile 0");
    } else {
        in.Fail(0, "unknown system identifier \"" + identifier + "\"");
    }
}

std::string ReadPaddedText(const Reader& in, std::size_t at, std::size_t length) {
    std::string text = in.Text(at, length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < 0x20 || text[i] > 0x7E) in.Fail(at + i, "not a printable character");
    }
    // For a text of spaces alone find_last_not_of returns npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

// The size check comes first, so the fixed offsets below all lie within the file.
Info ReadInfo(Bytes file) {
    const Reader in("INFO", file);
    in.ExpectSize(kSector);
    Info info;
    ReadKind(in, info);
    info.album = ReadPaddedText(in, 10, 16);
    info.volume_count = in.U16(26);
    info.volume_number = in.U16(28);
    if (info.volume_count == 0) in.Fail(26, "an album has at least one volume");
    // Thirteen bytes hold 104 bits, the highest bit of each byte first. Index 9 is bit 6 of byte
    // 31, as 9 / 8 = 1 and 7 - 9 % 8 = 6. Only the first 98 are flags; the last six must be clear.
    for (std::size_t track = 0; track < 13 * 8; ++track) {
        const bool pal = in.U8(30 + track / 8) >> (7 - track % 8) & 1;
        if (track < kPalFlags) {
            info.pal_tracks.push_back(pal);
        } else if (pal) {
            in.Fail(30 + track / 8, "a PAL flag beyond the 98 tracks");
        }
    }
    info.flags = in.U8(43);
    info.psd_size = in.U32(44);
    info.first_segment = in.Time(48);
    if (info.first_segment.frame != 0) in.Fail(50, "the segment area starts on a whole second");
    info.offset_multiplier = in.U8(51);
    if (info.offset_multiplier != 8) in.Fail(51, "the offset multiplier is 8");
    info.max_list_id = in.U16(52);
    info.segment_count = in.U16(54);
    // This bound must come before the loop: the contents bytes end at 56 + 1980 = 2036, and a
    // larger count would take the volume start times for contents.
    if (info.segment_count > kMaxSegments) in.Fail(54, "more than 1980 segments");
    for (std::size_t segment = 0; segment < info.segment_count; ++segment) {
        const unsigned contents = in.U8(56 + segment);
        if (segment == 0 && (contents & 0x20)) in.Fail(56, "the first segment continues an item");
        info.segment_contents.push_back(static_cast<std::uint8_t>(contents));
    }
    in.ExpectZeros(56 + info.segment_count, 56 + kMaxSegments);
    for (std::size_t i = 0; i < info.volume_start_times.size(); ++i) {
        info.volume_start_times[i] = in.U16(2036 + 2 * i);
    }
    in.ExpectZeros(2046, 2048);
    return info;
}

// Each entry takes four bytes from byte 12, a BCD track and a time. With at most 500 of them the
// last ends at byte 2012, inside the sector.
Entries ReadEntries(Bytes file) {
    const Reader in("ENTRIES", file);
    in.ExpectSize(kSector);
    const std::string identifier = in.Text(0, 8);
    if (identifier != "ENTRYVCD" && identifier != "ENTRYSVD")
        in.Fail(0, "unknown identifier \"" + identifier + "\"");
    Entries entries{in.U8(8), in.U8(9), {}};
    if (entries.version != 1 && entries.version != 2)
        in.Fail(8, "version " + std::to_string(entries.version));
    const unsigned count = in.U16(10);
    if (count > 500) in.Fail(10, std::to_string(count) + " entries, of at most 500");
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = 12 + 4 * i;
        const Entry entry{in.Bcd(at), in.Time(at + 1)};
        if (entry.track < 2 || entry.track > 99) in.Fail(at, "track " + std::to_string(entry.track));
        if (!entries.entries.empty()) {
            const Entry& previous = entries.entries.back();
            // Positions must grow strictly within a track, so a repeated entry fails. Between
            // tracks only the track numbers are compared.
            if (entry.track < previous.track ||
                (entry.track == previous.track && entry.position.Sectors() <= previous.position.Sectors())) {
                in.Fail(at, "the entries are not in disc order");
            }
        }
        entries.entries.push_back(entry);
    }
    in.ExpectZeros(12 + 4 * count, kSector);
    return entries;
}

// The index is the list identifier, so the reserved entry 0 stays in the result to hold the others
// in place. The 32 sectors are 65536 bytes, or 32768 entries of two.
Lot ReadLot(Bytes file) {
    const Reader in("LOT", file);
    in.ExpectSize(32 * kSector);
    if (in.U16(0) != 0) in.Fail(0, "the entry of list 0 is reserved");
    Lot lot;
    for (std::size_t k = 0; k < 32768; ++k) lot.push_back(static_cast<std::uint16_t>(in.U16(2 * k)));
    return lot;
}

namespace {

constexpr unsigned kPlayListType = 0x10;
constexpr unsigned kSelectionListType = 0x18;
constexpr unsigned kExtendedSelectionListType = 0x1A;
constexpr unsigned kEndListType = 0x1F;

std::size_t RoundUp8(std::size_t size) { return (size + 7) / 8 * 8; }

// `end` receives the first byte after the items, before any padding: with 3 items it is at + 20,
// which ReadPsd rounds up to the next multiple of 8.
PlayList ReadPlayList(const Reader& in, std::size_t at, std::size_t& end) {
    PlayList list;
    const unsigned count = in.U8(at + 1);
    list.list_id = in.U16(at + 2);
    list.previous = static_cast<std::uint16_t>(in.U16(at + 4));
    list.next = static_cast<std::uint16_t>(in.U16(at + 6));
    list.return_to = static_cast<std::uint16_t>(in.U16(at + 8));
    list.playing_time = in.U16(at + 10);
    list.item_wait = in.U8(at + 12);
    list.auto_pause_wait = in.U8(at + 13);
    for (unsigned i = 0; i < count; ++i) list.items.push_back(in.U16(at + 14 + 2 * i));
    end = at + 14 + 2 * count;
    return list;
}

// The fixed part takes 20 bytes; then come two bytes for each selection and, if flag bit 0 is set,
// the areas. `end` is left after the last of these, as in ReadPlayList.
SelectionList ReadSelectionList(const Reader& in, std::size_t at, bool areas_allowed, std::size_t& end) {
    SelectionList list;
    list.type = in.U8(at);
    list.flags = in.U8(at + 1);
    const unsigned count = in.U8(at + 2);
    list.base_selection = in.U8(at + 3);
    // The last selection has the number base + count - 1: base 1 with 99 selections ends at 99 and
    // passes, base 2 with 99 fails.
    if (list.base_selection + count > 100) in.Fail(at + 3, "selections beyond number 99");
    list.list_id = in.U16(at + 4);
    list.previous = static_cast<std::uint16_t>(in.U16(at + 6));
    list.next = static_cast<std::uint16_t>(in.U16(at + 8));
    list.return_to = static_cast<std::uint16_t>(in.U16(at + 10));
    list.default_list = static_cast<std::uint16_t>(in.U16(at + 12));
    list.timeout = static_cast<std::uint16_t>(in.U16(at + 14));
    list.timeout_wait = in.U8(at + 16);
    // One byte holds two fields: 0x83 sets the jump timing and gives a loop count of 3.
    list.jump_timing = in.U8(at + 17) >> 7;
    list.loop_count = in.U8(at + 17) & 0x7F;
    list.item = in.U16(at + 18);
    for (unsigned i = 0; i < count; ++i)
        list.selections.push_back(static_cast<std::uint16_t>(in.U16(at + 20 + 2 * i)));
    end = at + 20 + 2 * count;
    if (list.flags & 1) {
        if (!areas_allowed) in.Fail(at + 1, "selection areas where this file has none");
        std::vector<Area> areas;
        // Four areas for the keys precede those of the selections, so 5 selections add 9 * 4 = 36
        // bytes. `end` doubles as the read position.
        for (unsigned i = 0; i < 4 + count; ++i, end += 4) {
            const Area area{in.U8(end), in.U8(end + 1), in.U8(end + 2), in.U8(end + 3)};
            // Four zeros mean no area. The entry is stored all the same, so that each index still
            // matches its key or selection.
            const bool empty = area == Area{};
            if (!empty && (area.x1 >= area.x2 || area.y1 >= area.y2)) in.Fail(end, "an area without extent");
            areas.push_back(area);
        }
        list.areas = areas;
    } else if (list.flags != 0) {
        in.Fail(at + 1, "unknown selection list flags");
    }
    return list;
}

// The offset is the link's target in 8-byte units, so the byte named in the message is where the
// link leads. 0xFFFF means no link and passes.
void ExpectLink(const Psd& psd, const Reader& in, std::uint16_t offset, unsigned list_id, const char* link) {
    if (offset == kNoOffset || psd.descriptors.count(offset)) return;
    in.Fail(8u * offset, std::string("the ") + link + " link of list " + std::to_string(list_id) +
                             " leads to no descriptor");
}

// Needs the complete map, since a link may lead to a later descriptor. End lists have no links and
// are passed over.
void CheckLinks(const Psd& psd, const Reader& in) {
    for (const auto& [offset, descriptor] : psd.descriptors) {
        if (const auto* play = std::get_if<PlayList>(&descriptor)) {
            for (const auto& [link, name] :
                 {std::pair{play->previous, "previous"}, {play->next, "next"}, {play->return_to, "return"}}) {
                ExpectLink(psd, in, link, play->list_id, name);
            }
        } else if (const auto* selection = std::get_if<SelectionList>(&descriptor)) {
            for (const auto& [link, name] : {std::pair{selection->previous, "previous"},
                                             {selection->next, "next"},
                                             {selection->return_to, "return"},
                                             {selection->default_list, "default"},
                                             {selection->timeout, "timeout"}}) {
                // A default of 0xFFFD is the multi-default of Video CD 2.0: the selection of the entry that
                // is playing.
                if (link == kMultiDefault && std::string_view(name) == "default") continue;
                ExpectLink(psd, in, link, selection->list_id, name);
            }
            for (const std::uint16_t link : selection->selections) {
                ExpectLink(psd, in, link, selection->list_id, "selection");
            }
        }
    }
}

// Gives 0 for an end list, which has no identifier; ReadPsd then skips its check against the
// offset table.
unsigned ListIdOf(const Descriptor& descriptor) {
    if (const auto* play = std::get_if<PlayList>(&descriptor)) return play->list_id;
    if (const auto* selection = std::get_if<SelectionList>(&descriptor)) return selection->list_id;
    return 0;
}

}  // namespace

const Descriptor& Psd::At(std::uint16_t offset) const {
    const auto found = descriptors.find(offset);
    if (found == descriptors.end()) throw Violation("PSD: no descriptor at offset " + std::to_string(offset));
    return found->second;
}

const PlayList& Psd::PlayListAt(std::uint16_t offset) const {
    // The pointer from get_if leads into the map, so the returned reference is good only while
    // this Psd keeps the descriptor.
    if (const auto* list = std::get_if<PlayList>(&At(offset))) return *list;
    throw Violation("PSD: no play list at offset " + std::to_string(offset));
}

const SelectionList& Psd::SelectionListAt(std::uint16_t offset) const {
    if (const auto* list = std::get_if<SelectionList>(&At(offset))) return *list;
    throw Violation("PSD: no selection list at offset " + std::to_string(offset));
}

// Works in three steps: cut the file into descriptors, match them with the offset table in both
// directions, then check the links. An empty file fails for want of an end list.
Psd ReadPsd(Bytes file, const Lot& lot, unsigned max_list_id, DiscKind kind, bool extended) {
    const Reader in(extended ? "PSD_X" : "PSD", file);
    const unsigned selection_type = extended ? kExtendedSelectionListType : kSelectionListType;
    const bool areas_allowed = extended || kind == DiscKind::SuperVideoCD;
    Psd psd;
    psd.size = static_cast<std::uint32_t>(in.Size());
    std::size_t at = 0;
    bool ended = false;
    while (at < in.Size() && !ended) {
        // Keys have 16 bits and 0xFFFF means none, so a descriptor must start below byte 65535 * 8
        // = 524280. Beyond that a key would be cut to 16 bits and could collide with an earlier
        // one.
        if (at / 8 >= kNoOffset) in.Fail(at, "a descriptor beyond the reach of offsets");
        const unsigned type = in.U8(at);
        // Right for the end list, which takes 8 bytes; the two list readers overwrite it.
        std::size_t end = at + 8;
        if (type == kPlayListType) {
            psd.descriptors.emplace(at / 8, ReadPlayList(in, at, end));
        } else if (type == selection_type) {
            psd.descriptors.emplace(at / 8, ReadSelectionList(in, at, areas_allowed, end));
        } else if (type == kEndListType) {
            psd.descriptors.emplace(at / 8, EndList{});
            in.ExpectZeros(at + 1, at + 8);
            ended = true;
        } else {
            in.Fail(at, "unknown descriptor type " + std::to_string(type));
        }
        // Descriptors start on multiples of 8, which keeps at / 8 exact. A list that ends at byte
        // 18 must have zeros up to byte 24.
        in.ExpectZeros(end, RoundUp8(end));
        at = RoundUp8(end);
    }
    if (!ended) in.Fail(at, "the sequence has no end list");
    if (at != in.Size()) in.Fail(at, "bytes after the end list");

    // Keeps both uses of the table below in range, as their indexes do not pass max_list_id.
    if (max_list_id >= lot.size()) in.Fail(0, "more lists than the offset table holds");
    // From the table to the lists: an identifier may be unused, but an entry in use must lead to a
    // list that carries the same identifier.
    for (std::size_t k = 1; k <= max_list_id; ++k) {
        if (lot[k] == kNoOffset) continue;
        const auto found = psd.descriptors.find(lot[k]);
        if (found == psd.descriptors.end() || ListIdOf(found->second) != k) {
            in.Fail(8u * lot[k], "list " + std::to_string(k) + " of the offset table is not there");
        }
    }
    // From the lists to the table: this finds a list that the table leaves out, and also two lists
    // with one identifier, since lot[id] can equal the offset of only one of them.
    for (const auto& [offset, descriptor] : psd.descriptors) {
        const unsigned id = ListIdOf(descriptor);
        if (id != 0 && (id > max_list_id || lot[id] != offset)) {
            in.Fail(8u * offset, "list " + std::to_string(id) + " is not in the offset table");
        }
    }
    CheckLinks(psd, in);
    return psd;
}

// The playing times come first, three bytes each, then one contents byte for each track. With 3
// tracks the times fill bytes 11 to 19 and the contents 20 to 22, so zeros must follow from byte
// 23.
Tracks ReadTracks(Bytes file) {
    const Reader in("TRACKS.SVD", file);
    in.ExpectText(0, "TRACKSVD");
    if (in.U8(8) != 1 || in.U8(9) != 0) in.Fail(8, "a Super Video CD 1.0 has version 1 and a reserved 0");
    const unsigned count = in.U8(10);
    if (count == 0 || count > 98) in.Fail(10, std::to_string(count) + " tracks");
    Tracks tracks;
    for (unsigned i = 0; i < count; ++i) tracks.playing_times.push_back(in.Time(11 + 3 * i));
    for (unsigned i = 0; i < count; ++i)
        tracks.contents.push_back(static_cast<std::uint8_t>(in.U8(11 + 3 * count + i)));
    const std::size_t end = 11 + 4 * count;
    if (in.Size() % kSector != 0 || in.Size() < end) in.Fail(0, "the file does not fill whole sectors");
    in.ExpectZeros(end, in.Size());
    return tracks;
}

Search ReadSearch(Bytes file) {
    const Reader in("SEARCH.DAT", file);
    in.ExpectText(0, "SEARCHSV");
    if (in.U8(8) != 1 || in.U8(9) != 0) in.Fail(8, "a Super Video CD 1.0 has version 1 and a reserved 0");
    const unsigned count = in.U16(10);
    Search search{in.U8(12), {}};
    if (search.time_interval == 0) in.Fail(12, "no time between scan points");
    // The count fixes the exact size, with no padding to a sector: 2 points make 19 bytes, and
    // none make 13.
    in.ExpectSize(13 + 3 * count);
    for (unsigned i = 0; i < count; ++i) {
        const Msf point = in.Time(13 + 3 * i);
        if (!search.points.empty() && point.Sectors() <= search.points.back().Sectors()) {
            in.Fail(13 + 3 * i, "the scan points are not in disc order");
        }
        search.points.push_back(point);
    }
    return search;
}

// Entries and segments count from 1: item 100 is entry 1 and 599 entry 500, item 1000 is segment 1
// and 2979 segment 1980. Numbers outside the ranges, such as 1 or 600, come back as Reserved with
// the item unchanged.
PlayItem DecodePlayItem(unsigned item) {
    using Kind = PlayItem::Kind;
    if (item == 0) return {Kind::None, 0};
    if (item >= 2 && item <= 99) return {Kind::Track, item};
    if (item >= 100 && item <= 599) return {Kind::Entry, item - 99};
    if (item >= 1000 && item <= 2979) return {Kind::Segment, item - 999};
    return {Kind::Reserved, item};
}

std::vector<std::uint8_t> ReadHostFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Violation(path + ": cannot be read");
    // Stream buffer iterators take each byte as it is, where formatted extraction would skip white
    // space.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace vcdcheck
