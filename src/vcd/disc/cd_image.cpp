/*
 * Lays out a CD image with an ISO 9660 file system, produces it sector by sector, and writes the
 * cue sheet that describes its tracks. The Writer's constructor places the directories, builds the
 * descriptors, path tables and directory sectors in memory, and checks that the files fit around
 * them. Write then has a SectorReader make the sectors strictly in order, with SectorMaker putting
 * them straight into the destination's buffer. File data is not held in memory: the reader opens
 * each file's source when it reaches the file and drops it after its last sector.
 */
#include "vcd/disc/cd_image.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/tickler.h"
#include "platform/calendar.h"
#include "storage/iso9660/path_table.h"
#include "storage/iso9660/volume_descriptor.h"
#include "storage/rtstream/rt_stream.h"

namespace cd_image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using cd_sectors::kForm1Data;
using cd_sectors::kRawSize;

constexpr std::uint32_t kSystemArea = iso9660::kSystemAreaSectors;
// The primary descriptor and its terminator take the two sectors after the system area, 16 and 17,
// so the path tables lie at 18 and 19 and the root directory at 20. The constructor adds the
// structures in this same order, and the two must agree.
constexpr std::uint32_t kFirstPathTable = 18;
/// The file system must not reach the information files.
constexpr std::uint32_t kFileSystemEnd = video_cd::kInfoFilesLBN;

// The attributes of the XA field of a directory record: readable and executable by all, and the kind.
constexpr std::uint16_t kDirectoryAttributes = 0x8D55;
constexpr std::uint16_t kForm1Attributes = 0x0D55;
constexpr std::uint16_t kForm2Attributes = 0x1555;

/// CD-ROM XA marks its discs with this label at byte 1,024 of the primary descriptor, which is byte 141 of
/// its application use.
constexpr std::size_t kXaLabelOffset = 141;
// The application use starts at byte 883 of the descriptor, and 883 + 141 = 1,024.
constexpr std::string_view kXaLabel = "CD-XA001";

// The length is given explicitly, because a view made from the literal alone would stop at the
// zero byte and be empty.
constexpr std::string_view kSelf("\0", 1);
constexpr std::string_view kParent("\1", 1);

platform::CalendarTime UTC(std::time_t date) {
    std::tm parts{};
    gmtime_r(&date, &parts);
    // The C library counts years from 1900 and months from 0, so 99 and 0 become January 1999.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

struct Record {
    std::string name;  ///< `kSelf` for the folder itself, `kParent` for its parent.
    std::uint32_t lbn = 0;
    std::uint64_t size = 0;
    bool directory = false;
    std::uint16_t attributes = 0;
    std::uint8_t file_number = 0;
};

/// Without the XA field, as a volume descriptor holds the root's.
iso9660::DirectoryRecord PlainRecordOf(const Record& record, std::time_t date) {
    return iso9660::DirectoryRecord::Of(record.name, record.lbn, static_cast<std::uint32_t>(record.size),
                                        iso9660::RecordingDate::At(UTC(date)), record.directory);
}

iso9660::DirectoryRecord RecordOf(const Record& record, std::time_t date) {
    iso9660::DirectoryRecord recorded = PlainRecordOf(record, date);
    recorded.xa = iso9660::XaSystemUse{.attributes = record.attributes, .file_number = record.file_number};
    // Layout has to follow the XA field, since the record was first made without it.
    recorded.Layout();
    return recorded;
}

// ISO 9660 file identifiers end in a version number, so "A.DAT" is recorded as "A.DAT;1".
// Directories get no such suffix.
std::string FileIdentifier(const std::string& name) { return name + ";1"; }

Bytes DirectoryBytes(const std::vector<Record>& records, std::time_t date) {
    std::vector<iso9660::DirectoryRecord> recorded;
    for (const Record& record : records) recorded.push_back(RecordOf(record, date));
    return iso9660::DirectoryBytes(recorded);
}

// The date, places and sizes take a fixed room in a record, so zeros in their stead give the same
// sector count. That lets PlaceDirectories measure a directory before its places are known.
std::uint32_t DirectorySectors(const std::vector<Record>& records) {
    return static_cast<std::uint32_t>(DirectoryBytes(records, 0).size() / kForm1Data);
}

/// Every folder lies in the root.
std::vector<iso9660::PathTableRecord> PathTable(
    const std::vector<std::pair<std::string, std::uint32_t>>& folders, std::uint32_t root_lbn) {
    std::vector<iso9660::PathTableRecord> records{{.extent = root_lbn, .identifier = std::string(kSelf)}};
    for (const auto& [name, lbn] : folders) records.push_back({.extent = lbn, .identifier = name});
    return records;
}

iso9660::VolumeDescriptorFields Primary(const Layout& layout, std::uint32_t path_table_size,
                                        const Record& root) {
    iso9660::VolumeDescriptorFields primary;
    primary.header.type = iso9660::DescriptorType::Primary;
    primary.system_identifier = std::string_view(layout.system_id);
    primary.volume_identifier = std::string_view(layout.volume_id);
    primary.volume_space_size.Set(layout.total_sectors);
    primary.volume_set_size.Set(1);
    primary.volume_sequence_number.Set(1);
    primary.logical_block_size.Set(kForm1Data);
    primary.path_table_size.Set(path_table_size);
    primary.path_tables.little_endian.Set(kFirstPathTable);
    primary.path_tables.big_endian.Set(kFirstPathTable + 1);
    // The descriptor takes the root's record without the XA field, unlike the directory's own
    // record of itself.
    primary.root.fields = PlainRecordOf(root, layout.date).fields;
    primary.creation_date = primary.modification_date = iso9660::VolumeDate::At(UTC(layout.date));
    primary.application_use = std::string_view(std::string(kXaLabelOffset, '\0').append(kXaLabel));
    return primary;
}

/// The records of each folder, sorted by identifier as ISO 9660 requires.
using FolderContents = std::map<std::string, std::vector<Record>>;

FolderContents ContentsOf(const Layout& layout) {
    FolderContents contents;
    // Indexing creates the entry, so a folder without files still gets a directory. It also makes
    // the check below meaningful: a file may only name a folder that the layout lists.
    for (const std::string& folder : layout.folders) contents[folder];
    for (const File& file : layout.files) {
        if (!contents.contains(file.folder))
            QK_X::Throw(msg::kInternalSoftwareError, "the folder of " + file.name + " is not on the disc");
        contents[file.folder].push_back({FileIdentifier(file.name), file.lbn, file.size, false,
                                         file.form == Form::One ? kForm1Attributes : kForm2Attributes,
                                         file.file_number});
    }
    for (auto& [folder, records] : contents) {
        // The names compared already carry the version suffix, so the order is that of the
        // identifiers as recorded.
        std::ranges::sort(records, [](const Record& a, const Record& b) { return a.name < b.name; });
    }
    return contents;
}

/// The directories of the disc, each with its records and its place: the root, then its folders in order.
struct Directory {
    // The root's name stays empty here, as the path table gives it its own identifier.
    std::string name;
    std::vector<Record> records;
    std::uint32_t lbn = 0;
    std::uint32_t sectors = 0;
};

Record DirectoryRecordOf(std::string name, std::uint32_t lbn = 0, std::uint32_t sectors = 0) {
    return {std::move(name), lbn, std::uint64_t{sectors} * kForm1Data, true, kDirectoryAttributes, 0};
}

/// Directories follow the two path tables: the root, then the folders in order, each with its records of
/// itself and its parent first.
std::vector<Directory> PlaceDirectories(const std::vector<std::string>& folders, FolderContents contents) {
    Directory root{
        .records = {DirectoryRecordOf(std::string(kSelf)), DirectoryRecordOf(std::string(kParent))},
        .lbn = kFirstPathTable + 2};
    // These records hold only the names for now. They must all be present before the root is
    // measured, because its length decides where the first folder goes.
    for (const std::string& folder : folders) root.records.push_back(DirectoryRecordOf(folder));
    root.sectors = DirectorySectors(root.records);
    // The root is its own parent, so both of its first two records point back to it.
    for (std::size_t r = 0; r < 2; ++r)
        root.records[r] = DirectoryRecordOf(root.records[r].name, root.lbn, root.sectors);

    std::vector<Directory> directories{root};
    // With a root of one sector at 20, the first folder goes to 21. If that folder takes two
    // sectors, the next one starts at 23.
    std::uint32_t next = root.lbn + root.sectors;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        Directory folder{.name = folders[i], .records = std::move(contents[folders[i]]), .lbn = next};
        folder.records.insert(folder.records.begin(),
                              {DirectoryRecordOf(std::string(kSelf), next),
                               DirectoryRecordOf(std::string(kParent), root.lbn, root.sectors)});
        folder.sectors = DirectorySectors(folder.records);
        // The folder's record of itself went in without a size, as the size depends on the sector
        // count that includes this very record.
        folder.records[0].size = std::uint64_t{folder.sectors} * kForm1Data;
        // Folder i is record 2 + i of the root, after the records for itself and its parent. The
        // root was copied into the list above, so the copy is what needs the update.
        directories.front().records[2 + i] = DirectoryRecordOf(folders[i], next, folder.sectors);
        next += folder.sectors;
        directories.push_back(std::move(folder));
    }
    // Ending exactly at the limit is allowed, since next is the first sector after the file
    // system.
    if (next > kFileSystemEnd)
        QK_X::Throw(msg::kInternalSoftwareError, "the file system of the disc reaches its information files");
    return directories;
}

/// The volume descriptor set, the primary descriptor then its terminator, and the path tables in little- and
/// big-endian order, one sector each.
std::array<Bytes, 4> Descriptors(const Layout& layout, const std::vector<Directory>& directories) {
    // The root is the first directory by PlaceDirectories' order, and the loop below starts at 1
    // to leave it out of the folder list.
    const Directory& root = directories.front();
    std::vector<std::pair<std::string, std::uint32_t>> folder_places;
    for (std::size_t i = 1; i < directories.size(); ++i)
        folder_places.emplace_back(directories[i].name, directories[i].lbn);
    const auto path_table = PathTable(folder_places, root.lbn);
    Bytes path_table_l = iso9660::PathTableBytes(path_table, std::endian::little);
    Bytes path_table_m = iso9660::PathTableBytes(path_table, std::endian::big);
    const auto primary =
        Primary(layout, static_cast<std::uint32_t>(path_table_l.size()), root.records[0]).ToBytes();
    const auto terminator = iso9660::DescriptorHeader{.type = iso9660::DescriptorType::Terminator}.ToBytes();
    return {Bytes(primary.begin(), primary.end()), Bytes(terminator.begin(), terminator.end()),
            std::move(path_table_l), std::move(path_table_m)};
}

/// Large writes, each a whole number of sectors.
constexpr std::uint32_t kSectorsPerWrite = 64;

/// Makes the reader's next sectors where the destination lends room for them; a sector that the room splits
/// in two is made aside and copied.
class SectorMaker final : public rt_stream::filler {
public:
    explicit SectorMaker(SectorReader& reader) : reader_(reader) {}

    // The two regions together must hold a whole number of sectors, as Write requests. With 5,000
    // bytes in the first region, two sectors of 2,352 fill 4,704, the split one puts its first 296
    // bytes there and its other 2,056 at the start of the second, and whole sectors follow.
    void fill(const rt_stream::regions& room) override {
        const std::size_t made = Whole(room.first);
        // This also covers an empty first region, where nothing was made and no sector is split.
        if (made == room.first.size()) {
            Whole(room.second);
            return;
        }
        reader_.Next(aside_);
        const auto head = static_cast<std::ptrdiff_t>(room.first.size() - made);
        std::copy_n(aside_.begin(), head, room.first.begin() + static_cast<std::ptrdiff_t>(made));
        std::copy(aside_.begin() + head, aside_.end(), room.second.begin());
        Whole(room.second.subspan(kRawSize - static_cast<std::size_t>(head)));
    }

private:
    /// Fills `part` from its start with whole sectors; returns the bytes filled.
    std::size_t Whole(std::span<std::uint8_t> part) {
        std::size_t at = 0;
        // A sector is requested only if it fits completely, because each call to Next moves the
        // reader on and cannot be repeated.
        for (; at + kRawSize <= part.size(); at += kRawSize) reader_.Next(part.subspan(at).first<kRawSize>());
        return at;
    }

    SectorReader& reader_;
    cd_sectors::RawSector aside_{};
};

}  // namespace

Writer::Writer(Layout layout) : layout_(std::move(layout)) {
    // Sorting comes first: the folder order fixes the root's records, the directory places and the
    // path tables, while Check and SectorReader walk the files by rising sector number.
    std::ranges::sort(layout_.folders);
    std::ranges::sort(layout_.files, [](const File& a, const File& b) { return a.lbn < b.lbn; });
    const std::vector<Directory> directories = PlaceDirectories(layout_.folders, ContentsOf(layout_));
    const std::array<Bytes, 4> descriptors = Descriptors(layout_, directories);
    // The primary descriptor alone does not end its structure, because the descriptor set runs on
    // to the terminator. The terminator and each path table do, so the flags are false, true,
    // true, true.
    for (std::size_t d = 0; d < descriptors.size(); ++d) AddStructure(descriptors[d], d != 0);
    for (const Directory& directory : directories) {
        const Bytes bytes = DirectoryBytes(directory.records, layout_.date);
        // Each directory is cut into sectors, and only its final one is flagged as the end.
        for (std::uint32_t s = 0; s < directory.sectors; ++s) {
            AddStructure(std::span(bytes).subspan(std::size_t{s} * kForm1Data, kForm1Data),
                         s + 1 == directory.sectors);
        }
    }
    Check();
}

void Writer::AddStructure(std::span<const std::uint8_t> bytes, bool last) {
    Bytes sector(bytes.begin(), bytes.end());
    // Short structures are padded with zeros to a full sector. The sector and its flag go in
    // together, since SectorReader uses one index for both lists.
    sector.resize(kForm1Data);
    file_system_.push_back(std::move(sector));
    ends_structure_.push_back(last);
}

void Writer::Check() const {
    // The end is the first free sector. After a file at 1,000 with 50 sectors it is 1,050, so a
    // next file at 1,049 throws and one at 1,050 passes. The sum is made in 64 bits so that a huge
    // sector count cannot wrap round and pass.
    std::uint32_t end = kSystemArea + static_cast<std::uint32_t>(file_system_.size());
    for (const File& file : layout_.files) {
        if (file.lbn < end || std::uint64_t{file.lbn} + file.sectors > layout_.total_sectors)
            QK_X::Throw(msg::kInternalSoftwareError,
                        "no room on the disc for " + file.folder + "/" + file.name);
        end = file.lbn + file.sectors;
    }
}

void Writer::Write(rt_stream& out, const Tickler& tickler) const {
    SectorReader reader(*this);
    SectorMaker maker(reader);
    while (reader.Position() < layout_.total_sectors) {
        // The last batch is shortened to what remains: 150 sectors go out as 64, 64 and 22.
        const std::size_t bytes =
            std::min<std::size_t>(kSectorsPerWrite, layout_.total_sectors - reader.Position()) * kRawSize;
        // The loop advances by what the reader has made, not by what was stored, so a short
        // transfer must stop the writing or the image would lose sectors unnoticed.
        if (!out.fill_then_commit(bytes, maker).moved_all(bytes))
            QK_X::Throw(msg::kInternalSoftwareError,
                        "the image's destination took fewer bytes than it was given");
        // Cancelling takes effect between batches, and what has been written by then stays in the
        // destination.
        if (tickler.IsCancelled()) QK_X::Throw(msg::kUserCancel);
        tickler.Tickle(static_cast<double>(reader.Position()) / layout_.total_sectors);
    }
    tickler.Tickle(1.0);
}

// One buffer of a Form 2 unit serves both forms, as their data parts are smaller. The reader
// refers to the writer, which must outlive it.
SectorReader::SectorReader(const Writer& writer) : writer_(writer), unit_(cd_sectors::kForm2Unit) {}

SectorReader::~SectorReader() = default;

void SectorReader::Next(cd_sectors::SectorBytes out) {
    const Layout& layout = writer_.layout_;
    if (lbn_ >= layout.total_sectors)
        QK_X::Throw(msg::kInternalSoftwareError, "a sector past the image's end");
    const std::uint32_t structures = kSystemArea + static_cast<std::uint32_t>(writer_.file_system_.size());
    // The system area is written as empty Form 1 sectors.
    if (lbn_ < kSystemArea) {
        cd_sectors::MakeForm1Sector(lbn_, cd_sectors::kForm1Subheader, {}, out);
    } else if (lbn_ < structures) {
        // The first stored structure belongs to the first sector after the system area, hence the
        // subtraction.
        const std::size_t s = lbn_ - kSystemArea;
        cd_sectors::MakeForm1Sector(
            lbn_, writer_.ends_structure_[s] ? cd_sectors::kLastForm1Subheader : cd_sectors::kForm1Subheader,
            writer_.file_system_[s], out);
    } else {
        // The file index only moves forward, which works because sectors are made in rising order
        // and the files are sorted. The loop can pass several files at once, such as those with no
        // sectors.
        while (file_ < layout.files.size() && lbn_ >= layout.files[file_].lbn + layout.files[file_].sectors) {
            source_ = nullptr;
            ++file_;
        }
        if (file_ < layout.files.size() && lbn_ >= layout.files[file_].lbn)
            NextOfFile(layout.files[file_], out);
        else
            cd_sectors::MakeForm2Sector(lbn_, cd_sectors::kEmptyForm2Subheader, {}, out);
    }
    // The position moves only once the sector is complete, so an exception leaves it at the failed
    // one.
    ++lbn_;
}

void SectorReader::NextOfFile(const File& file, cd_sectors::SectorBytes out) {
    const std::string path = file.folder + "/" + file.name;
    if (!source_) {
        source_ = file.open();
        if (!source_) QK_X::Throw(msg::kInternalSoftwareError, "no data for " + path);
    }
    const auto fill = [&](std::span<std::uint8_t> data) {
        std::size_t filled = 0;
        // A read may return less than asked, so reading goes on until the part is full. An error
        // or a count of zero ends it, and the shortage then throws.
        while (filled < data.size()) {
            const rt_stream::transfer moved = source_->read(data.subspan(filled));
            if (!moved.ok() || moved.count == 0) break;
            filled += moved.count;
        }
        if (filled != data.size()) QK_X::Throw(msg::kInternalSoftwareError, path + " ends early");
    };
    // No short last sector is padded, so the source must give full data for every sector: three
    // Form 1 sectors need 6,144 bytes, even if the file's recorded size is smaller.
    const bool last = lbn_ + 1 == file.lbn + file.sectors;
    if (file.form == Form::One) {
        const auto data = std::span(unit_).first(kForm1Data);
        fill(data);
        cd_sectors::MakeForm1Sector(
            lbn_, last ? cd_sectors::kLastForm1Subheader : cd_sectors::kForm1Subheader, data, out);
    } else if (file.units_with_subheaders) {
        // A unit is the whole sector after its header, so it is read where it goes.
        fill(out.subspan(cd_sectors::kUnitAt, cd_sectors::kForm2Unit));
        cd_sectors::MakeForm2SectorInPlace(lbn_, out);
    } else {
        const auto data = std::span(unit_).first(cd_sectors::kForm2Data);
        fill(data);
        // The file's own subheader goes on each of its sectors, the last included, whereas Form 1
        // marks its last sector.
        cd_sectors::MakeForm2Sector(lbn_, file.subheader, data, out);
    }
    // Dropping the source here means that at most one is held at a time.
    if (last) source_ = nullptr;
}

std::string Writer::GetCueSheet(const std::string& bin_name) const {
    std::string text = "FILE \"" + bin_name + "\" BINARY\n";
    for (std::size_t t = 0; t < layout_.tracks.size(); ++t) {
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02zu MODE2/2352\n", t + 1);
        text += line;
        const Track& track = layout_.tracks[t];
        // The first track has no INDEX 00 line, so its pregap is not listed. Later tracks give the
        // pregap's start before their own.
        if (t > 0) text += "    INDEX 00 " + cd_sectors::ToMSFText(track.pregap_lbn) + "\n";
        text += "    INDEX 01 " + cd_sectors::ToMSFText(track.start_lbn) + "\n";
    }
    return text;
}

}  // namespace cd_image
