#include "vcd/disc/cd_image.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "storage/rtstream/rt_stream.h"
#include "vcd/disc/video_cd_geometry.h"

namespace cd_image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using cd_sectors::kForm1Data;
using cd_sectors::kRawSize;

constexpr std::uint32_t kSystemArea = 16;
constexpr std::uint32_t kFirstPathTable = 18;
/// The file system must not reach the information files.
constexpr std::uint32_t kFileSystemEnd = video_cd::kInfoFilesLBN;

// The attributes of the XA field of a directory record: readable and executable by all, and the kind.
constexpr std::uint16_t kDirectoryAttributes = 0x8D55;
constexpr std::uint16_t kForm1Attributes = 0x0D55;
constexpr std::uint16_t kForm2Attributes = 0x1555;

void Put16Both(Bytes& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
    out[at + 2] = static_cast<std::uint8_t>(value >> 8);
    out[at + 3] = static_cast<std::uint8_t>(value);
}

void Put32Both(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        out[at + 7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void PutText(Bytes& out, std::size_t at, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i)
        out[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

std::tm UTC(std::time_t date) {
    std::tm parts{};
    gmtime_r(&date, &parts);
    return parts;
}

/// The 17 characters of a volume descriptor's dates.
void PutLongDate(Bytes& out, std::size_t at, std::time_t date) {
    const std::tm t = UTC(date);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d00", (t.tm_year + 1900) % 10000, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::memcpy(out.data() + at, text, 16);
    out[at + 16] = 0;
}

std::array<std::uint8_t, 7> ShortDate(std::time_t date) {
    const std::tm t = UTC(date);
    return {static_cast<std::uint8_t>(std::clamp(t.tm_year, 0, 255)),
            static_cast<std::uint8_t>(t.tm_mon + 1),
            static_cast<std::uint8_t>(t.tm_mday),
            static_cast<std::uint8_t>(t.tm_hour),
            static_cast<std::uint8_t>(t.tm_min),
            static_cast<std::uint8_t>(t.tm_sec),
            0};
}

struct Record {
    std::string name;  ///< "\0" for the folder itself, "\1" for its parent.
    std::uint32_t lbn = 0;
    std::uint64_t size = 0;
    bool directory = false;
    std::uint16_t attributes = 0;
    std::uint8_t file_number = 0;
};

std::size_t RecordLength(const std::string& name) {
    const std::size_t base = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
    return base + 14;
}

void PutRecord(Bytes& out, std::size_t at, const Record& record, std::time_t date) {
    const std::size_t length = RecordLength(record.name);
    out[at] = static_cast<std::uint8_t>(length);
    Put32Both(out, at + 2, record.lbn);
    Put32Both(out, at + 10, static_cast<std::uint32_t>(record.size));
    const auto short_date = ShortDate(date);
    std::copy(short_date.begin(), short_date.end(), out.begin() + at + 18);
    out[at + 25] = record.directory ? 2 : 0;
    Put16Both(out, at + 28, 1);
    out[at + 32] = static_cast<std::uint8_t>(record.name.size());
    std::copy_n(record.name.data(), record.name.size(), out.data() + at + 33);
    // The XA field: group and user 0, the attributes, the signature, the file number.
    const std::size_t xa = at + length - 14;
    out[xa + 4] = static_cast<std::uint8_t>(record.attributes >> 8);
    out[xa + 5] = static_cast<std::uint8_t>(record.attributes);
    out[xa + 6] = 'X';
    out[xa + 7] = 'A';
    out[xa + 8] = record.file_number;
}

/// Records never cross a sector.
std::uint32_t DirectorySectors(const std::vector<Record>& records) {
    std::uint32_t sectors = 1;
    std::size_t used = 0;
    for (const Record& record : records) {
        const std::size_t length = RecordLength(record.name);
        if (used + length > kForm1Data) {
            ++sectors;
            used = 0;
        }
        used += length;
    }
    return sectors;
}

Bytes DirectoryBytes(const std::vector<Record>& records, std::uint32_t sectors, std::time_t date) {
    Bytes out(std::size_t{sectors} * kForm1Data);
    std::size_t at = 0;
    for (const Record& record : records) {
        const std::size_t length = RecordLength(record.name);
        if (at % kForm1Data + length > kForm1Data) at = (at / kForm1Data + 1) * kForm1Data;
        PutRecord(out, at, record, date);
        at += length;
    }
    return out;
}

Bytes PathTable(const std::vector<std::pair<std::string, std::uint32_t>>& folders, std::uint32_t root_lbn,
                bool big_endian) {
    Bytes out(kForm1Data);
    std::size_t at = 0;
    const auto put = [&](const std::string& name, std::uint32_t lbn, std::uint16_t parent) {
        out[at] = static_cast<std::uint8_t>(name.size());
        for (int i = 0; i < 4; ++i) {
            out[at + 2 + (big_endian ? 3 - i : i)] = static_cast<std::uint8_t>(lbn >> (8 * i));
        }
        out[at + 6 + (big_endian ? 1 : 0)] = static_cast<std::uint8_t>(parent);
        out[at + 6 + (big_endian ? 0 : 1)] = static_cast<std::uint8_t>(parent >> 8);
        std::copy_n(name.data(), name.size(), out.data() + at + 8);
        at += 8 + name.size() + name.size() % 2;
    };
    put(std::string(1, '\0'), root_lbn, 1);
    for (const auto& [name, lbn] : folders) put(name, lbn, 1);
    out.resize(at);
    return out;
}

std::string FileIdentifier(const std::string& name) { return name + ";1"; }

}  // namespace

Writer::Writer(Layout layout) : layout_(std::move(layout)) {
    std::ranges::sort(layout_.folders);
    std::ranges::sort(layout_.files, [](const File& a, const File& b) { return a.lbn < b.lbn; });

    // The records of each folder, sorted by identifier as ISO 9660 requires.
    std::map<std::string, std::vector<Record>> contents;
    for (const std::string& folder : layout_.folders) contents[folder];
    for (const File& file : layout_.files) {
        if (!contents.contains(file.folder))
            QK_X::Throw(msg::kInternalSoftwareError, "the folder of " + file.name + " is not on the disc");
        contents[file.folder].push_back({FileIdentifier(file.name), file.lbn, file.size, false,
                                         file.form == Form::One ? kForm1Attributes : kForm2Attributes,
                                         file.file_number});
    }
    for (auto& [folder, records] : contents) {
        std::ranges::sort(records, [](const Record& a, const Record& b) { return a.name < b.name; });
    }

    // Directories follow the two path tables: the root, then the folders in order.
    std::vector<Record> root_records{{std::string(1, '\0'), 0, 0, true, kDirectoryAttributes, 0},
                                     {std::string(1, '\1'), 0, 0, true, kDirectoryAttributes, 0}};
    for (const std::string& folder : layout_.folders) {
        root_records.push_back({folder, 0, 0, true, kDirectoryAttributes, 0});
    }
    const std::uint32_t root_lbn = kFirstPathTable + 2;
    const std::uint32_t root_sectors = DirectorySectors(root_records);
    std::uint32_t next = root_lbn + root_sectors;
    std::vector<std::pair<std::string, std::uint32_t>> folder_places;
    std::vector<std::uint32_t> folder_sectors;
    for (std::size_t i = 0; i < layout_.folders.size(); ++i) {
        std::vector<Record>& records = contents[layout_.folders[i]];
        records.insert(records.begin(), {{std::string(1, '\0'), next, 0, true, kDirectoryAttributes, 0},
                                         {std::string(1, '\1'), root_lbn, 0, true, kDirectoryAttributes, 0}});
        const std::uint32_t sectors = DirectorySectors(records);
        records[0].size = std::uint64_t{sectors} * kForm1Data;
        records[1].size = std::uint64_t{root_sectors} * kForm1Data;
        root_records[2 + i].lbn = next;
        root_records[2 + i].size = records[0].size;
        folder_places.emplace_back(layout_.folders[i], next);
        folder_sectors.push_back(sectors);
        next += sectors;
    }
    if (next > kFileSystemEnd)
        QK_X::Throw(msg::kInternalSoftwareError, "the file system of the disc reaches its information files");
    for (std::size_t r = 0; r < 2; ++r) {
        root_records[r].lbn = root_lbn;
        root_records[r].size = std::uint64_t{root_sectors} * kForm1Data;
    }

    const Bytes path_table_l = PathTable(folder_places, root_lbn, false);
    const Bytes path_table_m = PathTable(folder_places, root_lbn, true);

    Bytes primary(kForm1Data);
    primary[0] = 1;
    std::memcpy(primary.data() + 1, "CD001", 5);
    primary[6] = 1;
    PutText(primary, 8, 32, layout_.system_id);
    PutText(primary, 40, 32, layout_.volume_id);
    Put32Both(primary, 80, layout_.total_sectors);
    Put16Both(primary, 120, 1);
    Put16Both(primary, 124, 1);
    Put16Both(primary, 128, kForm1Data);
    Put32Both(primary, 132, static_cast<std::uint32_t>(path_table_l.size()));
    for (int i = 0; i < 4; ++i) {
        primary[140 + i] = static_cast<std::uint8_t>(kFirstPathTable >> (8 * i));
        primary[148 + 3 - i] = static_cast<std::uint8_t>((kFirstPathTable + 1) >> (8 * i));
    }
    PutRecord(primary, 156, root_records[0], layout_.date);
    primary[156 + 32] = 1;  // The root's own record has a name of one byte, 0, and no XA field here.
    primary[156] = 34;
    std::fill(primary.begin() + 156 + 34, primary.begin() + 156 + 48, 0);
    PutText(primary, 190, 128, "");
    PutText(primary, 318, 128, "");
    PutText(primary, 446, 128, "");
    PutText(primary, 574, 128, "");
    PutText(primary, 702, 37, "");
    PutText(primary, 739, 37, "");
    PutText(primary, 776, 37, "");
    PutLongDate(primary, 813, layout_.date);
    PutLongDate(primary, 830, layout_.date);
    std::fill_n(primary.begin() + 847, 16, '0');
    std::fill_n(primary.begin() + 864, 16, '0');
    primary[881] = 1;
    std::memcpy(primary.data() + 1024, "CD-XA001", 8);

    Bytes terminator(kForm1Data);
    terminator[0] = 255;
    std::memcpy(terminator.data() + 1, "CD001", 5);
    terminator[6] = 1;

    const auto add = [&](Bytes sector, bool last) {
        sector.resize(kForm1Data);
        file_system_.push_back(std::move(sector));
        ends_structure_.push_back(last);
    };
    add(std::move(primary), false);
    add(std::move(terminator), true);
    add(path_table_l, true);
    add(path_table_m, true);
    const auto add_directory = [&](const std::vector<Record>& records, std::uint32_t sectors) {
        const Bytes bytes = DirectoryBytes(records, sectors, layout_.date);
        for (std::uint32_t s = 0; s < sectors; ++s) {
            add(Bytes(bytes.begin() + s * kForm1Data, bytes.begin() + (s + 1) * kForm1Data),
                s + 1 == sectors);
        }
    };
    add_directory(root_records, root_sectors);
    for (std::size_t i = 0; i < layout_.folders.size(); ++i) {
        add_directory(contents[layout_.folders[i]], folder_sectors[i]);
    }
    Check();
}

void Writer::Check() const {
    std::uint32_t end = kSystemArea + static_cast<std::uint32_t>(file_system_.size());
    for (const File& file : layout_.files) {
        if (file.lbn < end || std::uint64_t{file.lbn} + file.sectors > layout_.total_sectors)
            QK_X::Throw(msg::kInternalSoftwareError,
                        "no room on the disc for " + file.folder + "/" + file.name);
        end = file.lbn + file.sectors;
    }
}

void Writer::Write(rt_stream& out, const Tickler& tickler) const {
    constexpr std::uint32_t kSectorsPerWrite = 64;
    std::vector<std::uint8_t> batch;
    batch.reserve(kSectorsPerWrite * kRawSize);
    cd_sectors::RawSector sector{};
    const auto flush = [&] {
        if (batch.empty()) return;
        if (!out.write(batch).moved_all(batch.size()))
            QK_X::Throw(msg::kInternalSoftwareError,
                        "the image's destination took fewer bytes than it was given");
        batch.clear();
    };

    SectorReader reader(*this);
    while (reader.Position() < layout_.total_sectors) {
        reader.Next(sector);
        batch.insert(batch.end(), sector.begin(), sector.end());
        if (batch.size() == batch.capacity()) {
            flush();
            if (tickler.IsCancelled()) QK_X::Throw(msg::kUserCancel);
            tickler.Tickle(static_cast<double>(reader.Position()) / layout_.total_sectors);
        }
    }
    flush();
    tickler.Tickle(1.0);
}

SectorReader::SectorReader(const Writer& writer) : writer_(writer), unit_(cd_sectors::kForm2Unit) {}

SectorReader::~SectorReader() = default;

void SectorReader::Next(cd_sectors::RawSector& out) {
    const Layout& layout = writer_.layout_;
    if (lbn_ >= layout.total_sectors)
        QK_X::Throw(msg::kInternalSoftwareError, "a sector past the image's end");
    const std::uint32_t structures = kSystemArea + static_cast<std::uint32_t>(writer_.file_system_.size());
    if (lbn_ < kSystemArea) {
        cd_sectors::MakeForm1Sector(lbn_, cd_sectors::kForm1Subheader, {}, out);
    } else if (lbn_ < structures) {
        const std::size_t s = lbn_ - kSystemArea;
        cd_sectors::MakeForm1Sector(
            lbn_, writer_.ends_structure_[s] ? cd_sectors::kLastForm1Subheader : cd_sectors::kForm1Subheader,
            writer_.file_system_[s], out);
    } else {
        while (file_ < layout.files.size() && lbn_ >= layout.files[file_].lbn + layout.files[file_].sectors) {
            source_ = nullptr;
            ++file_;
        }
        if (file_ < layout.files.size() && lbn_ >= layout.files[file_].lbn)
            NextOfFile(layout.files[file_], out);
        else
            cd_sectors::MakeForm2Sector(lbn_, cd_sectors::kEmptyForm2Subheader, {}, out);
    }
    ++lbn_;
}

void SectorReader::NextOfFile(const File& file, cd_sectors::RawSector& out) {
    const std::string path = file.folder + "/" + file.name;
    if (!source_) {
        source_ = file.open();
        if (!source_) QK_X::Throw(msg::kInternalSoftwareError, "no data for " + path);
    }
    const bool whole_units = file.form == Form::Two && file.units_with_subheaders;
    const std::size_t unit_size = file.form == Form::One ? kForm1Data
                                  : whole_units          ? cd_sectors::kForm2Unit
                                                         : cd_sectors::kForm2Data;
    const auto data = std::span(unit_).first(unit_size);
    std::size_t filled = 0;
    while (filled < unit_size) {
        const rt_stream::transfer moved = source_->read(data.subspan(filled));
        if (!moved.ok() || moved.count == 0) break;
        filled += moved.count;
    }
    if (filled != unit_size) QK_X::Throw(msg::kInternalSoftwareError, path + " ends early");
    const bool last = lbn_ + 1 == file.lbn + file.sectors;
    if (file.form == Form::One) {
        cd_sectors::MakeForm1Sector(
            lbn_, last ? cd_sectors::kLastForm1Subheader : cd_sectors::kForm1Subheader, data, out);
    } else if (whole_units) {
        cd_sectors::MakeForm2SectorFromUnit(
            lbn_, std::span<const std::uint8_t, cd_sectors::kForm2Unit>(unit_.data(), cd_sectors::kForm2Unit),
            out);
    } else {
        cd_sectors::MakeForm2Sector(lbn_, file.subheader, data, out);
    }
    if (last) source_ = nullptr;
}

std::string Writer::GetCueSheet(const std::string& bin_name) const {
    std::string text = "FILE \"" + bin_name + "\" BINARY\n";
    for (std::size_t t = 0; t < layout_.tracks.size(); ++t) {
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02zu MODE2/2352\n", t + 1);
        text += line;
        const Track& track = layout_.tracks[t];
        if (t > 0) text += "    INDEX 00 " + cd_sectors::ToMSFText(track.pregap_lbn) + "\n";
        text += "    INDEX 01 " + cd_sectors::ToMSFText(track.start_lbn) + "\n";
    }
    return text;
}

}  // namespace cd_image
