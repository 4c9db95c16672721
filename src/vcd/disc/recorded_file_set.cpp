#include "vcd/disc/recorded_file_set.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "core/errors/authoring_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/unicode.h"
#include "devices/recording/cdx_file_system.h"
#include "dvd/udf/legal_names.h"
#include "storage/files/file_spec.h"
#include "storage/files/file_utilities.h"
#include "storage/video_cd/info_records.h"
#include "vcd/disc/recorded_files.h"
#include "vcd/volume/folder_names.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace cd_image {
namespace {

using block_device::recording::CdxFileSystemNode;
using block_device::recording::CdxVolumeDescriptor;
using cd_sectors::kForm1Data;
using cd_sectors::kLeadInSectors;

using video_cd::kInfoFilesLBN;
using video_cd::kPregap;
using video_cd::kVideoCDBackMargin;
using video_cd::kVideoCDFrontMargin;
constexpr std::uint32_t kSectorsPerSegment = kVCDSegmentSectors;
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
        segment += VCDSegmentsFor(file.sectors);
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

}  // namespace cd_image
