/*
 * Assigns sectors by moving one cursor forward through the disc. PlaceStandardFiles first handles
 * the files whose order or sector is prescribed, then sweeps the whole tree, and for a DVD finally
 * lets the layer break shift everything. An extent of 0 means "not placed yet", so the sweep
 * leaves earlier placements alone and picks up just the rest. The cursor, which the constructor
 * sets, is shared by all the placing methods, so the order of their calls is the order on the
 * disc. CollectSortedFiles belongs after the placing, as it reads the finished extents.
 */
#include "dvd/udf/extent_layout.h"

#include <algorithm>

#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/media/dvd_sectors.h"
#include "core/media/video_cd_sectors.h"
#include "dvd/udf/forks.h"
#include "dvd/udf/layer_break.h"
#include "model/image/image_options.h"
#include "schema/image/master_options.h"

using Image::DirEntry;

struct ExtentLayout::VideoCDNames {
    std::string information_folder;
    std::string mpeg_folder;
    std::string extension;
    std::vector<std::string> further_files;  ///< These follow the play sequence descriptors.
};

namespace {

// One flaw of the disc must not take both an information file and its backup.
constexpr std::uint32_t kBackupGap = kSectorsPerEccBlock;

// A player finds the information files of a Video CD at these sectors, whatever their sizes. The list of
// offsets takes 32 sectors.
constexpr std::uint32_t kVideoCDInfoSector = 300;
constexpr std::uint32_t kEntriesSector = 301;
constexpr std::uint32_t kListOffsetsSector = 302;
constexpr std::uint32_t kPlaySequenceSector = 334;

// Comparing neighbours is enough, because the list is sorted by extent. A file at 100 with 10
// sectors ends at 110: a next file at 110 passes, one at 109 throws.
void CheckOverlaps(const EntryList& sorted_files) {
    for (std::size_t i = 1; i < sorted_files.size(); ++i) {
        if (const DirEntry& before = sorted_files[i - 1]; EndSectorOf(before) > sorted_files[i].GetExtent()) {
            FileError::ThrowWithText(msg::kInternalSoftwareError, before.GetPathName());
        }
    }
}

}  // namespace

void ExtentLayout::PlaceStandardFiles(const DirEntry& root) {
    const eProjectType type = script_.GetImageOptions().GetProjectType();
    if (type == eProjectType::DVD) {
        // The audio zone is placed before the video zone, and so comes first on the disc.
        if (const DirEntry audio = ChildNamed(root, kAudioZoneFolder); audio.IsValid()) PlaceAudioTS(audio);
        if (const DirEntry video = ChildNamed(root, kVideoZoneFolder); video.IsValid()) PlaceVideoTS(video);
    } else if (type == eProjectType::SVCD) {
        PlaceVideoCD(root, {"SVCD", "MPEG2", ".SVD", {"SEARCH.DAT", "TRACKS.SVD"}});
    } else if (type == eProjectType::VCD) {
        PlaceVideoCD(root, {"VCD", "MPEGAV", ".VCD", {}});
    }

    // Files placed above come by again here, keep their extents and can only push the cursor
    // forward.
    for (const DirEntry& directory : DirectoriesByLevel(root)) {
        for (const DirEntry& file : FilesIn(directory)) PlaceFile(file);
    }
    // This has to come last, since it chooses the break from the finished extents and the final
    // cursor.
    if (type == eProjectType::DVD) SetLayerBreak(root);
}

// Places the data fork and then, at the cursor, the resource fork. With the cursor at 500, a file
// of 3 sectors goes to 500, its resource fork to 503, and the cursor ends after that fork.
void ExtentLayout::PlaceFile(const DirEntry& file, std::uint32_t fixed_sector) {
    if (file.GetExtent() != 0) {
        cursor_ = std::max(cursor_, EndSectorOf(file));
    } else {
        file.SetExtent(fixed_sector == kAtCursor ? cursor_ : fixed_sector);
        // A fixed sector at or before the cursor leaves the cursor where it is, and the caller has
        // to advance it. PlaceInUnits depends on this.
        if (fixed_sector == kAtCursor || fixed_sector > cursor_) cursor_ = EndSectorOf(file);
    }

    if (file.GetResourceSize() != 0 && file.GetResourceExtent() == 0) {
        file.SetResourceExtent(cursor_);
        cursor_ += ResourceForkSectors(file);
    }
}

bool ExtentLayout::PlaceNamedFile(const DirEntry& folder, std::string_view name, std::uint32_t fixed_sector) {
    const DirEntry file = ChildNamed(folder, name);
    if (file.IsValid()) PlaceFile(file, fixed_sector);
    return file.IsValid();
}

void ExtentLayout::PlaceVideoTS(const DirEntry& folder) {
    PlaceFirstInformationFile(folder, kVideoManagerIFO);
    PlaceNamedFile(folder, kVideoManagerVOB);
    PlaceManagerBackup(folder, kVideoManagerBUP);
    PlaceTitleSetFiles(folder, TitleSetFileName::Zone::Video, TitleSetFileName::Type::VOB);
}

// The calls give the order on the disc: the manager's files with their backup, the stills' files
// with theirs, then the title sets.
void ExtentLayout::PlaceAudioTS(const DirEntry& folder) {
    PlaceFirstInformationFile(folder, kSimpleAudioIFO);
    PlaceNamedFile(folder, kAudioManagerIFO);
    PlaceNamedFile(folder, kAudioManagerVOB);
    PlaceManagerBackup(folder, kAudioManagerBUP);
    PlaceNamedFile(folder, kAudioStillsIFO);
    PlaceNamedFile(folder, kAudioStillsVOB);
    // PlaceManagerBackup adds its gap even when the file is missing, so a disc without stills must
    // not get that far.
    if (ChildNamed(folder, kAudioStillsBUP).IsValid()) PlaceManagerBackup(folder, kAudioStillsBUP);
    PlaceTitleSetFiles(folder, TitleSetFileName::Zone::Audio, TitleSetFileName::Type::AOB);
}

void ExtentLayout::PlaceFirstInformationFile(const DirEntry& folder, std::string_view name) {
    const DirEntry file = ChildNamed(folder, name);
    if (!file.IsValid()) return;
    // Sectors that were set beforehand include the gaps, so PlaceManagerBackup must not add its
    // own. PlaceFile would set the extent of an unplaced file, hence the test before it.
    if (file.GetExtent() != 0) pre_placed_ = true;
    PlaceFile(file);
}

void ExtentLayout::PlaceManagerBackup(const DirEntry& folder, std::string_view name) {
    if (!pre_placed_) cursor_ += kBackupGap;
    PlaceNamedFile(folder, name);
}

void ExtentLayout::PlaceTitleSetFiles(const DirEntry& folder, TitleSetFileName::Zone zone,
                                      TitleSetFileName::Type title_type) {
    using enum TitleSetFileName::Type;
    for (int title_set = 1; title_set <= TitleSetFileName::kLastTitleSet; ++title_set) {
        const auto place = [&](int part, TitleSetFileName::Type type) {
            return PlaceNamedFile(folder, TitleSetFileName{zone, title_set, part, type}.ToString());
        };
        // Title sets must be numbered without a hole. If set 2 has no IFO, the loop ends there,
        // and unplaced files of set 3 make the check below throw.
        if (!place(0, IFO)) break;
        place(0, VOB);
        for (int part = 1; part <= TitleSetFileName::kLastPart; ++part) {
            // The first missing part ends the titles. A later part without an extent is caught by
            // the check below.
            if (!place(part, title_type)) break;
        }
        cursor_ += kBackupGap;
        place(0, BUP);
    }

    // Whatever is still without a sector has a name the zone does not expect or follows a hole in
    // the numbering. Subdirectories are refused as well.
    for (const DirEntry& entry : ChildrenOf(folder)) {
        if (entry.GetIsDirectory() || entry.GetExtent() == 0)
            QK_X::Throw(msg::kUnexpectedZoneFiles, entry.GetPathName());
    }
}

// The order is the information files, the tracks, then the segments, each of which takes up whole
// units of kVCDSegmentSectors.
void ExtentLayout::PlaceVideoCD(const DirEntry& root, const VideoCDNames& names) {
    const DirEntry information = ChildNamed(root, names.information_folder);
    if (information.IsValid()) PlaceVCDInfoFiles(information, names);
    for (const DirEntry& track : FilesIn(ChildNamed(root, names.mpeg_folder))) PlaceInUnits(track, 1);
    for (const DirEntry& item : FilesIn(ChildNamed(root, "SEGMENT"))) PlaceInUnits(item, kVCDSegmentSectors);
}

void ExtentLayout::PlaceVCDInfoFiles(const DirEntry& folder, const VideoCDNames& names) {
    // The information files are placed from sector 300 on, wherever the cursor stood before.
    cursor_ = kVideoCDInfoSector;
    PlaceNamedFile(folder, "INFO" + names.extension, kVideoCDInfoSector);
    PlaceNamedFile(folder, "ENTRIES" + names.extension, kEntriesSector);
    // If ENTRIES takes one sector, the cursor is at 302 by now, so this file does not move it. The
    // play sequence file at 334 does: with 2 sectors it leaves the cursor at 336.
    PlaceNamedFile(folder, "LOT" + names.extension, kListOffsetsSector);

    const Image::DirEntryArray files = folder.GetDirEntryArray();
    const DirEntry play_sequence = files.GetByName("PSD" + names.extension);
    PlaceFile(play_sequence, kPlaySequenceSector);
    cursor_ = std::max(cursor_, EndSectorOf(play_sequence));
    for (const std::string& name : names.further_files) PlaceInUnits(files.GetByName(name), 1);
}

/// Puts the file at the cursor, where it takes up a whole number of units of `unit` sectors.
void ExtentLayout::PlaceInUnits(const DirEntry& file, std::uint32_t unit) {
    // Passing the cursor as a fixed sector keeps PlaceFile from advancing it, so the rounded size
    // below is not added on top of the plain one. With a unit of 150, a file of 200 sectors moves
    // the cursor by 300.
    PlaceFile(file, cursor_);
    cursor_ += RoundUpToMultiple(file.GetSectors(), unit);
}

void ExtentLayout::SetLayerBreak(const DirEntry& root) {
    const auto layer_break = ChooseLayerBreak(root, script_.GetImageOptions().GetMasterOptions(), cursor_);
    if (!layer_break) return;
    layer_break_ = layer_break->sector;
    shift_ = layer_break->shift;
    // The cursor moves along with the files, so that GetCursor still gives the end of the last
    // one.
    cursor_ += shift_;

    for (const DirEntry& file : AllFiles(root)) {
        file.SetExtent(file.GetExtent() + shift_);
        // A resource extent of 0 means there is none and has to stay 0.
        if (file.GetResourceExtent() != 0) file.SetResourceExtent(file.GetResourceExtent() + shift_);
    }
}

EntryList ExtentLayout::CollectSortedFiles(const DirEntry& root) {
    const EntryList files = AllFiles(root);
    std::vector<std::pair<std::uint32_t, std::size_t>> extents;
    // The second value of each pair is the file's index in `files`. It leads back to the entry
    // after sorting, and files with the same extent keep the order of AllFiles.
    for (const DirEntry& file : files) extents.emplace_back(file.GetExtent(), extents.size());
    std::ranges::sort(extents);

    EntryList sorted;
    sorted.reserve(files.size());
    for (const auto& [extent, index] : extents) sorted.push_back(files[index]);
    CheckOverlaps(sorted);
    return sorted;
}
