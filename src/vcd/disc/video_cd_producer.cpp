#include "vcd/disc/video_cd_producer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "core/errors/authoring_messages.h"
#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/unicode.h"
#include "devices/recording/cdx_jobs.h"
#include "dvd/udf/legal_names.h"
#include "storage/files/file_spec.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "storage/video_cd/info_records.h"
#include "vcd/disc/data_disc_producer.h"
#include "vcd/disc/pack_subheaders.h"
#include "vcd/volume/folder_names.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace cd_image {
namespace {

using block_device::recording::CdxCdRomJob;
using block_device::recording::CdxDiscLayout;
using block_device::recording::CdxFileSystemNode;
using block_device::recording::CdxSectorSource;
using block_device::recording::CdxTrack;
using block_device::recording::CdxVolumeDescriptor;
using cd_sectors::kForm1Data;
using cd_sectors::kForm2Data;
using cd_sectors::kLeadInSectors;

using video_cd::kInfoFilesLBN;
using video_cd::kPregap;
using video_cd::kVideoCDBackMargin;
using video_cd::kVideoCDFrontMargin;
constexpr std::uint32_t kSectorsPerSegment = SVCDVolumePlan::kSectorsPerSegment;
constexpr std::uint32_t kFirstMPEGTrack = 2;

// INFO: the first segment's address (BCD minute, second, frame) and the number of segments. ENTRIES: the
// count, then four bytes an entry: the track in BCD and the address.

/// The names of one kind of disc.
struct Standard {
    bool super_video_cd;
    std::string info_folder;
    std::string mpeg_folder;
    std::string item_suffix;
    /// The information files in the order of the disc, with their folders.
    std::vector<std::pair<std::string, std::string>> info_files;
};

Standard StandardOf(bool super_video_cd) {
    using namespace vcd_folder;
    if (super_video_cd)
        return {true,
                kSuperVideoCDInfo,
                kSuperVideoCDMPEG,
                ".MPG",
                {{kSuperVideoCDInfo, "INFO.SVD"},
                 {kSuperVideoCDInfo, "ENTRIES.SVD"},
                 {kSuperVideoCDInfo, "LOT.SVD"},
                 {kSuperVideoCDInfo, "PSD.SVD"},
                 {kSuperVideoCDInfo, "SEARCH.DAT"},
                 {kSuperVideoCDInfo, "TRACKS.SVD"}}};
    return {false,
            kVideoCDInfo,
            kVideoCDMPEG,
            ".DAT",
            {{kVideoCDInfo, "INFO.VCD"},
             {kVideoCDInfo, "ENTRIES.VCD"},
             {kVideoCDInfo, "LOT.VCD"},
             {kVideoCDInfo, "PSD.VCD"},
             {kExtension, "LOT_X.VCD"},
             {kExtension, "PSD_X.VCD"}}};
}

std::string Utf8(const std::u16string& text) { return unicode::ConvertWideToByte(text); }

/// The record that the first bytes of an information file hold, or nothing where the file is shorter.
template <typename Record>
std::optional<Record> RecordOf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < Record::kSize) return std::nullopt;
    return Record::FromBytes(bytes.first<Record::kSize>());
}

/// A file of the set on the host, with its node.
struct HostFile {
    std::string folder;
    std::string name;
    std::string path;
    std::uint64_t size = 0;
    CdxFileSystemNode* node = nullptr;
};

/// The files of a host folder of the disc, by name.
std::map<std::string, HostFile> FilesOf(const CdxFileSystemNode& folder, const std::string& folder_name) {
    std::map<std::string, HostFile> files;
    for (const auto& child : folder.children()) {
        const std::string name = Utf8(child->name());
        if (child->is_folder())
            QK_X::Throw(msg::kNotSupportedInVCD, folder_name + "/" + name + " cannot go onto a Video CD");
        const std::string path = Utf8(child->source_path());
        const FileSpec spec(path);
        if (!spec.Exists()) throw FileError(StorageErr::kFileNotFound, spec);
        files[name] = {folder_name, name, path, static_cast<std::uint64_t>(spec.FileSize()), child.get()};
    }
    return files;
}

/// The length of an information file as its writer made it. A file cut from a disc's container of whole
/// sectors carries zeros after its end: a play sequence ends with its end list, padded to the offset
/// multiplier, and the search file holds its count of points of three bytes.
std::uint64_t LengthOf(const HostFile& file, std::uint8_t offset_multiplier) {
    if (file.size == 0 || file.size % kForm1Data != 0) return file.size;
    const bool play_sequence = file.name.starts_with("PSD");
    const bool search = file.name == "SEARCH.DAT";
    if (!play_sequence && !search) return file.size;
    const std::vector<std::uint8_t> bytes = GetBinaryFileData(FileSpec(file.path));
    if (search) {
        const auto header = RecordOf<SVD_SEARCH_HEADER>(bytes);
        if (!header) return file.size;
        return std::min<std::uint64_t>(
            file.size, SVD_SEARCH_HEADER::kSize + std::uint64_t{header->count} * MSF_BCD::kSize);
    }
    const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](std::uint8_t byte) { return byte != 0; });
    if (last == bytes.rend() || offset_multiplier == 0) return file.size;
    const auto used = static_cast<std::uint64_t>(bytes.rend() - last);
    return (used + offset_multiplier - 1) / offset_multiplier * offset_multiplier;
}

/// Reads a host file of the set as the image writer takes it: a Form 1 file in whole sectors of 2,048
/// bytes, its last one filled with zeros; an MPEG file in units of its subheaders and a pack.
class recorded_file_rt_stream : public rt_stream {
public:
    recorded_file_rt_stream(const std::string& path, std::uint64_t size, std::optional<PackFileKind> packs)
        : file_(path, universal_file_rt_stream::kRead), path_(path), size_(size) {
        if (!packs) return;
        PackSubheaders derived(*packs);
        std::array<std::uint8_t, kForm2Data> pack{};
        for (std::uint64_t at = 0; at < size_; at += kForm2Data) {
            ReadFully(at, pack);
            derived.Add(pack);
        }
        subheaders_ = derived.Finish();
        packs_ = true;
    }

    std::int32_t get_status() override { return file_.get_status(); }

    transfer read(buffer bytes) override {
        transfer moved;
        while (moved.count < bytes.size()) {
            if (unit_at_ == unit_.size() && !NextUnit()) break;
            const std::size_t count = std::min(bytes.size() - moved.count, unit_.size() - unit_at_);
            std::copy_n(unit_.begin() + static_cast<std::ptrdiff_t>(unit_at_), count,
                        bytes.begin() + moved.count);
            unit_at_ += count;
            moved.count += count;
        }
        return moved;
    }

private:
    void ReadFully(std::uint64_t at, std::span<std::uint8_t> out) {
        std::fill(out.begin(), out.end(), 0);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - at));
        const transfer moved = file_.read_at(static_cast<std::int64_t>(at), out.first(wanted));
        if (!moved.moved_all(wanted))
            FileError::ThrowFileError(moved.ok() ? StorageErr::kEndOfData : moved.status, file_path());
    }

    std::string file_path() const { return path_; }

    bool NextUnit() {
        if (position_ >= size_) return false;
        if (!packs_) {
            unit_.assign(kForm1Data, 0);
            ReadFully(position_, unit_);
            position_ += kForm1Data;
        } else {
            unit_.assign(cd_sectors::kForm2Unit, 0);
            const cd_sectors::Subheader& subheader = subheaders_.at(position_ / kForm2Data);
            for (std::size_t copy = 0; copy < 8; copy += 4) {
                unit_[copy] = subheader.file;
                unit_[copy + 1] = subheader.channel;
                unit_[copy + 2] = subheader.submode;
                unit_[copy + 3] = subheader.coding;
            }
            ReadFully(position_, std::span(unit_).subspan(8, kForm2Data));
            position_ += kForm2Data;
        }
        unit_at_ = 0;
        return true;
    }

    universal_file_rt_stream file_;
    std::string path_;
    std::uint64_t size_;
    bool packs_ = false;
    std::vector<cd_sectors::Subheader> subheaders_;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> unit_;
    std::size_t unit_at_ = 0;
};

File Form1File(const HostFile& host, std::uint32_t lbn, std::uint64_t length) {
    const auto sectors =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>((length + kForm1Data - 1) / kForm1Data));
    File file{.folder = host.folder, .name = host.name, .lbn = lbn, .sectors = sectors, .size = length};
    file.open = [path = host.path,
                 size = std::min(host.size, std::uint64_t{sectors} * kForm1Data)]() -> ref_ptr<rt_stream> {
        return std::make_shared<recorded_file_rt_stream>(path, size, std::nullopt);
    };
    return file;
}

File Form2File(const HostFile& host, std::uint32_t lbn, PackFileKind kind) {
    if (host.size == 0 || host.size % kForm2Data != 0)
        QK_X::Throw(msg::kInternalSoftwareError,
                    host.folder + "/" + host.name + " is no whole number of packs");
    const auto sectors = static_cast<std::uint32_t>(host.size / kForm2Data);
    File file{
        .folder = host.folder,
        .name = host.name,
        .lbn = lbn,
        .sectors = sectors,
        .size = std::uint64_t{sectors} * kForm1Data,
        .form = Form::Two,
        .file_number = kind.segment_item || kind.super_video_cd ? std::uint8_t{1} : kind.track_file_number};
    file.open = [path = host.path, size = host.size, kind]() -> ref_ptr<rt_stream> {
        return std::make_shared<recorded_file_rt_stream>(path, size, kind);
    };
    return file;
}

struct Entry {
    std::uint32_t track = 0;
    std::uint32_t sector = 0;
};

std::vector<Entry> ReadEntries(const HostFile& file) {
    const std::vector<std::uint8_t> bytes = GetBinaryFileData(FileSpec(file.path));
    const auto record = RecordOf<SVD_ENTRIES>(bytes);
    if (!record) QK_X::Throw(msg::kInternalSoftwareError, file.name + " is too short");
    if (record->count > SVD_ENTRIES::kMaxEntries)
        QK_X::Throw(msg::kInternalSoftwareError, file.name + " is too short for its entries");
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < record->count; ++i) {
        const ENTRIES_NO& entry = record->entries[i];
        entries.push_back({entry.track.GetBCD(), entry.position.Sectors()});
    }
    return entries;
}

/// The disc's own folders, the only ones that it has: its addresses leave no room for anything else.
std::vector<std::string> OwnFolderNames(const Standard& standard) {
    return {standard.info_folder, standard.mpeg_folder, vcd_folder::kSegment, vcd_folder::kExtension};
}

using Folders = std::map<std::string, std::map<std::string, HostFile>>;

/// The files of the tree by folder; throws for anything outside the disc's own folders.
Folders OwnFolders(const CdxFileSystemNode& tree, const Standard& standard) {
    const std::vector<std::string> own = OwnFolderNames(standard);
    Folders folders;
    for (const auto& child : tree.children()) {
        const std::string name = Utf8(child->name());
        if (!child->is_folder() || std::ranges::find(own, name) == own.end())
            QK_X::Throw(msg::kNotSupportedInVCD, name + " cannot go onto a Video CD");
        folders[name] = FilesOf(*child, name);
    }
    return folders;
}

/// The files of the tree that are still to be placed, and the layout that takes them.
struct FileSetPlacement {
    Folders folders;
    Layout layout;

    /// The node of each file learns where the file lies and how long the disc says it is.
    void Place(const HostFile& host, File file) {
        if (host.node) {
            host.node->address = static_cast<std::int32_t>(file.lbn);
            host.node->size = static_cast<std::uint32_t>(file.size);
        }
        layout.files.push_back(std::move(file));
    }

    std::optional<HostFile> Take(const std::string& folder, const std::string& name) {
        auto& files = folders[folder];
        const auto found = files.find(name);
        if (found == files.end()) return std::nullopt;
        HostFile file = found->second;
        files.erase(found);
        return file;
    }
};

/// The information files, one after another from their first sector; the sector after the last.
std::uint32_t PlaceInformationFiles(FileSetPlacement& placement, const Standard& standard,
                                    std::uint8_t offset_multiplier) {
    std::uint32_t lbn = kInfoFilesLBN;
    for (const auto& [folder, name] : standard.info_files) {
        const std::optional<HostFile> host = placement.Take(folder, name);
        if (!host) continue;
        File file = Form1File(*host, lbn, LengthOf(*host, offset_multiplier));
        lbn += file.sectors;
        placement.Place(*host, std::move(file));
    }
    return lbn;
}

/// The segment play items, in the order of their numbers, each from the first of its segments; the segments
/// that they fill.
std::uint32_t PlaceSegmentItems(FileSetPlacement& placement, bool super_video_cd,
                                std::uint32_t segment_area) {
    std::uint32_t segment = 0;
    for (const auto& [name, host] : placement.folders[vcd_folder::kSegment]) {
        File file = Form2File(host, segment_area + segment * kSectorsPerSegment,
                              {.super_video_cd = super_video_cd, .segment_item = true});
        segment += SVCDVolumePlan::SegmentsOf(file.sectors);
        placement.Place(host, std::move(file));
    }
    return segment;
}

/// Each MPEG track behind its pregap, the one after the other from `start`; every entry must lie in its
/// track. The sector after the last track.
std::uint32_t PlaceTracks(FileSetPlacement& placement, const Standard& standard, std::uint32_t start,
                          const std::vector<Entry>& entries, const std::string& entries_name) {
    const bool super_video_cd = standard.super_video_cd;
    Layout& layout = placement.layout;
    layout.tracks.push_back({0, 0});
    std::uint32_t track_end = start;
    std::uint32_t number = kFirstMPEGTrack;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> packs_of_track;
    for (const auto& [name, host] : placement.folders[standard.mpeg_folder]) {
        const std::uint32_t track_start = track_end + kPregap;
        const std::uint32_t first_pack = track_start + (super_video_cd ? 0 : kVideoCDFrontMargin);
        File file = Form2File(
            host, first_pack,
            {.super_video_cd = super_video_cd, .track_file_number = static_cast<std::uint8_t>(number - 1)});
        layout.tracks.push_back({track_end, track_start});
        packs_of_track.emplace_back(first_pack + kLeadInSectors, first_pack + kLeadInSectors + file.sectors);
        track_end = first_pack + file.sectors + (super_video_cd ? 0 : kVideoCDBackMargin);
        placement.Place(host, std::move(file));
        ++number;
    }
    for (const Entry& entry : entries) {
        const std::uint32_t track = entry.track - kFirstMPEGTrack;
        if (entry.track < kFirstMPEGTrack || track >= packs_of_track.size() ||
            entry.sector < packs_of_track[track].first || entry.sector >= packs_of_track[track].second)
            QK_X::Throw(msg::kInternalSoftwareError, entries_name +
                                                         " names a place outside the MPEG file of track " +
                                                         std::to_string(entry.track));
    }
    return track_end;
}

/// Each of the image's sectors once, in order, for the tracks that read them one after another; the first
/// track's pregap, before LBN 0, is empty Form 2 sectors.
class RecordedSectors {
public:
    explicit RecordedSectors(Layout layout) : writer_(std::move(layout)), reader_(writer_) {}

    const Writer& GetWriter() const { return writer_; }

    bool Read(std::int64_t lbn, std::span<std::uint8_t> out) {
        cd_sectors::RawSector sector{};
        for (std::size_t at = 0; at + cd_sectors::kRawSize <= out.size(); at += cd_sectors::kRawSize, ++lbn) {
            if (lbn < 0) {
                // The address is the absolute sector, LBN + 150, which the unsigned sum gives.
                cd_sectors::MakeForm2Sector(static_cast<std::uint32_t>(lbn), cd_sectors::kEmptyForm2Subheader,
                                            {}, sector);
            } else {
                if (lbn < reader_.Position()) return false;
                while (reader_.Position() < lbn) reader_.Next(sector);
                reader_.Next(sector);
            }
            std::copy(sector.begin(), sector.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return true;
    }

private:
    Writer writer_;
    SectorReader reader_;
};

class TrackSectors : public CdxSectorSource {
public:
    TrackSectors(std::shared_ptr<RecordedSectors> disc, std::int64_t first_lbn)
        : disc_(std::move(disc)), first_lbn_(first_lbn) {}

    bool read(std::uint32_t first, std::span<std::uint8_t> out) override {
        return disc_->Read(first_lbn_ + first, out);
    }

private:
    std::shared_ptr<RecordedSectors> disc_;
    std::int64_t first_lbn_;
};

/// The recording layer knows the producers of this folder only through its slots, which are filled as the
/// library loads.
const bool kInstalled = [] {
    block_device::recording::InstallVideoCdProducer([] { return std::make_unique<VideoCDProducer>(); });
    block_device::recording::InstallDataProducer([] { return std::make_unique<DataDiscProducer>(); });
    return true;
}();

}  // namespace

Layout LayOutRecordedFileSet(const CdxFileSystemNode& tree, const CdxVolumeDescriptor& volume) {
    const auto video_cd_info = tree.child(unicode::ConvertByteToWide(vcd_folder::kVideoCDInfo));
    const bool super_video_cd = !(video_cd_info && video_cd_info->child(u"INFO.VCD"));
    const Standard standard = StandardOf(super_video_cd);

    FileSetPlacement placement;
    placement.folders = OwnFolders(tree, standard);
    Layout& layout = placement.layout;
    layout.volume_id = ToIsoCharacters(Utf8(volume.volume_id)).substr(0, 32);
    layout.date = static_cast<std::time_t>(volume.creation_date);
    layout.folders = OwnFolderNames(standard);

    // INFO and ENTRIES say where the rest lies.
    const auto& [info_folder, info_name] = standard.info_files[0];
    const auto& entries_name = standard.info_files[1].second;
    auto& information = placement.folders[info_folder];
    if (!information.contains(info_name) || !information.contains(entries_name))
        QK_X::Throw(msg::kInternalSoftwareError, "the disc has no " + info_name + " or " + entries_name);
    const auto info = RecordOf<SVD_INFO>(GetBinaryFileData(FileSpec(information.at(info_name).path)));
    if (!info) QK_X::Throw(msg::kInternalSoftwareError, info_name + " is too short");
    const std::uint32_t first_segment = info->first_segment.Sectors();
    const std::uint32_t segment_count = info->segment_count;
    const std::vector<Entry> entries = ReadEntries(information.at(entries_name));

    const std::uint32_t lbn = PlaceInformationFiles(placement, standard, info->offset_multiplier);
    if (first_segment < kLeadInSectors + lbn)
        QK_X::Throw(msg::kInternalSoftwareError,
                    "the information files reach the segment area of " + info_name);
    const std::uint32_t segment_area = first_segment - kLeadInSectors;
    for (const std::string& folder : {standard.info_folder, vcd_folder::kExtension}) {
        if (!placement.folders[folder].empty())
            QK_X::Throw(msg::kNotSupportedInVCD, folder + "/" + placement.folders[folder].begin()->first +
                                                     " cannot go onto a Video CD");
    }

    const std::uint32_t segments = PlaceSegmentItems(placement, super_video_cd, segment_area);
    if (segments != segment_count)
        QK_X::Throw(msg::kInternalSoftwareError, "the segment play items fill " + std::to_string(segments) +
                                                     " segments and " + info_name + " says " +
                                                     std::to_string(segment_count));
    const std::uint32_t track_end = PlaceTracks(
        placement, standard, segment_area + segment_count * kSectorsPerSegment, entries, entries_name);
    layout.total_sectors = track_end;

    return layout;
}

std::uint64_t InformationFileLength(const CdxFileSystemNode& tree, const CdxFileSystemNode& file,
                                    std::uint64_t size) {
    std::shared_ptr<CdxFileSystemNode> info;
    for (const bool super_video_cd : {false, true}) {
        const Standard standard = StandardOf(super_video_cd);
        const auto folder = tree.child(unicode::ConvertByteToWide(standard.info_folder));
        if (folder && !info) info = folder->child(unicode::ConvertByteToWide(standard.info_files[0].second));
    }
    if (!info || info->is_folder()) return size;
    const auto record = RecordOf<SVD_INFO>(GetBinaryFileData(FileSpec(Utf8(info->source_path()))));
    if (!record) return size;
    const HostFile host{.name = Utf8(file.name()), .path = Utf8(file.source_path()), .size = size};
    return LengthOf(host, record->offset_multiplier);
}

std::int16_t VideoCDProducer::lay_out(CdxFileSystemNode& tree, CdxVolumeDescriptor& volume,
                                      CdxCdRomJob& disc) {
    auto recorded = std::make_shared<RecordedSectors>(LayOutRecordedFileSet(tree, volume));
    const Layout& layout = recorded->GetWriter().GetLayout();
    if (volume.capacity != 0 && std::uint64_t{layout.total_sectors} + kLeadInSectors > volume.capacity)
        QK_X::Throw(msg::kInsufficientSpace);

    auto laid_out = std::make_shared<CdxDiscLayout>();
    for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
        const Track& track = layout.tracks[i];
        const std::uint32_t end =
            i + 1 < layout.tracks.size() ? layout.tracks[i + 1].pregap_lbn : layout.total_sectors;
        auto cd_track = std::make_shared<CdxTrack>();
        cd_track->data = true;
        cd_track->number = static_cast<std::int32_t>(i + 1);
        cd_track->mode = block_device::recording::kTrackModeRaw;
        cd_track->pregap = static_cast<std::int32_t>(kPregap);
        cd_track->extents = {kPregap, end - track.start_lbn};
        cd_track->sector_count = kPregap + end - track.start_lbn;
        const std::int64_t first = i == 0 ? -std::int64_t{kPregap} : std::int64_t{track.pregap_lbn};
        cd_track->source = std::make_shared<TrackSectors>(recorded, first);
        laid_out->session_at(0)->append_track(std::move(cd_track));
    }
    disc.set_laid_out(std::move(laid_out));
    return block_device::recording::kRecordingYes;
}

}  // namespace cd_image
