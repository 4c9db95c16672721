/*
 * Derives host paths and disc names for a Video CD or Super Video CD from a root folder, a volume
 * name and the kind of disc, and describes the file set as directory entries. The constructor
 * fixes the kind, sets a default name and makes the information file writers. Init supplies the
 * root folder, and the host paths and the script location throw until there is one. AddFileEntries
 * needs no root folder but takes its sizes from the project, so those must be settled first. Paths
 * and entries use the same name functions for the MPEG files, which keeps the disc's names equal
 * to those on the host.
 */
#include "vcd/volume/svcd_volume_plan.h"

#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/path_strings.h"
#include "core/util/sector.h"
#include "dvd/plan/volume_plan.h"
#include "macros/project/project_folders.h"
#include "model/image/dir_entry.h"
#include "model/project/svcd/svcd_editor.h"
#include "storage/files/file_spec.h"
#include "vcd/info/entries_writer.h"
#include "vcd/info/info_writer.h"
#include "vcd/info/lot_writer.h"
#include "vcd/info/psd_writer.h"
#include "vcd/info/search_writer.h"
#include "vcd/info/tracks_writer.h"
#include "vcd/volume/folder_names.h"

namespace {

// The folders of the volume.
const std::string& kSuperVideoCDInfoFolder = vcd_folder::kSuperVideoCDInfo;
const std::string& kVideoCDInfoFolder = vcd_folder::kVideoCDInfo;
const std::string& kExtensionFolder = vcd_folder::kExtension;
const std::string& kSuperVideoCDMPEGFolder = vcd_folder::kSuperVideoCDMPEG;
const std::string& kVideoCDMPEGFolder = vcd_folder::kVideoCDMPEG;
const std::string& kSegmentFolder = vcd_folder::kSegment;

// Information files take whole sectors of 2,048 bytes.
constexpr std::uint32_t kInfoSectorSize = kSectorSize;

// Pads with zeros to a least width and never cuts: AVSEQ with 1 and width 2 gives AVSEQ01.DAT on a
// Video CD, while 100 stays AVSEQ100.DAT.
std::string Numbered(const char* stem, std::uint32_t number, std::size_t width, bool super_video_cd) {
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return stem + digits + (super_video_cd ? ".MPG" : ".DAT");
}

// The entry returned refers to the one just appended, so the caller can go on to fill it with
// files.
Image::DirEntry AddFolder(const Image::DirEntry& parent, const std::string& name) {
    const Image::DirEntry folder = parent.GetDirEntryArray().Append();
    folder.SetFileName(name);
    folder.SetIsDirectory(true);
    return folder;
}

// The length is recorded in sectors, not bytes, so the sector size must fit the kind of file: the
// default suits information files, and MPEG files pass their own.
void AddFile(const Image::DirEntry& folder, const std::string& name, std::uint32_t sectors,
             std::uint32_t sector_size = kInfoSectorSize) {
    const Image::DirEntry file = folder.GetDirEntryArray().Append();
    file.SetFileName(name);
    file.SetIsStream(true);
    file.SetSectors(sectors);
    file.SetSectorSize(sector_size);
}

// Only an exact match counts. A folder under a differing name is not found, and another is added
// beside it.
bool HasFolder(const Image::DirEntry& root, const std::string& name) {
    return root.GetDirEntryArray().Contains(name, Image::NameMatch::Exact);
}

}  // namespace

// The kind of disc is read from the project once; a later change of the project's type does not
// reach this plan.
SVCDVolumePlan::SVCDVolumePlan(const ZREditor& project)
    : project_(project), is_super_video_cd_(project.GetProjectType() == eProjectType::SVCD) {
    volume_name_ = is_super_video_cd_ ? "SVDVolume" : "VCDVolume";
    // The writers are handed this plan while it is still being constructed, so the project and the
    // kind of disc are set before.
    CreateInfoFileWriters();
}

SVCDVolumePlan::~SVCDVolumePlan() = default;

// May be called again to move or rename the volume. It neither touches the disk nor remakes the
// writers.
void SVCDVolumePlan::Init(const FileSpec* folder, const std::string& name) {
    if (folder && folder->Valid()) {
        root_folder_ = folder->FullPath();
    } else {
        root_folder_ = project_.GetDirectoryReference();
        // The temporary builds folder is asked for only when the project has no directory
        // reference.
        if (root_folder_.empty()) root_folder_ = ZREditorMacros::GetTempBuildsDirectory(project_).FullPath();
    }
    volume_name_ = name;
}

// If the folder name made from the volume name is empty, the component lies directly in the root
// folder. With root /builds and folder name DISC, SEGMENT becomes /builds/DISC/SEGMENT.
std::string SVCDVolumePlan::GetVolumePath(const std::string& component) const {
    // Without this check an empty root would give a path relative to wherever the program happens
    // to run.
    if (root_folder_.empty()) QK_X::Throw(msg::kInternalSoftwareError, "the volume has no folder yet");
    const std::string volume_folder = MakeVolumeFolderName(volume_name_);
    return AddPathComponent(
        volume_folder.empty() ? root_folder_ : AddPathComponent(root_folder_, volume_folder), component);
}

std::string SVCDVolumePlan::GetInfoFilePath(const std::string& name) const {
    return AddPathComponent(GetVolumePath(is_super_video_cd_ ? kSuperVideoCDInfoFolder : kVideoCDInfoFolder),
                            name);
}

std::string SVCDVolumePlan::GetExtFilePath(const std::string& name) const {
    return AddPathComponent(GetVolumePath(kExtensionFolder), name);
}

// A further call destroys the earlier writers, so references taken from the getters before it are
// no longer valid.
void SVCDVolumePlan::CreateInfoFileWriters() {
    info_ = std::make_unique<SVCDInfoWriter>(*this);
    lot_ = std::make_unique<SVCDLotWriter>(*this);
    lot_x_ = std::make_unique<SVCDLotXWriter>(*this);
    search_ = std::make_unique<SVCDSearchWriter>(*this);
    entries_ = std::make_unique<SVCDEntriesWriter>(*this);
    tracks_ = std::make_unique<SVCDTracksWriter>(*this);
    psd_ = std::make_unique<SVCDPSDWriter>(*this);
    psd_x_ = std::make_unique<SVCDPSDXWriter>(*this);
}

// Segments count from 0 and names from 1: segment 0 is ITEM0001.
std::string SVCDVolumePlan::GetSegmentItemName(std::uint32_t segment) const {
    return Numbered("ITEM", segment + 1, 4, is_super_video_cd_);
}

std::string SVCDVolumePlan::GetSequenceTrackName(std::uint32_t track) const {
    return Numbered("AVSEQ", track + 1, 2, is_super_video_cd_);
}

std::string SVCDVolumePlan::GetSegmentItemPath(std::uint32_t segment) const {
    return AddPathComponent(GetVolumePath(kSegmentFolder), GetSegmentItemName(segment));
}

// The folder and the file extension both follow the kind of disc, so the two always change
// together.
std::string SVCDVolumePlan::GetSequenceTrackPath(std::uint32_t track) const {
    return AddPathComponent(GetVolumePath(is_super_video_cd_ ? kSuperVideoCDMPEGFolder : kVideoCDMPEGFolder),
                            GetSequenceTrackName(track));
}

// The script goes into the root folder itself, not through GetVolumePath, and AddFileEntries does
// not list it as part of the disc.
void SVCDVolumePlan::SetAuthoringScriptLocation() const {
    if (root_folder_.empty()) QK_X::Throw(msg::kInternalSoftwareError, "the volume has no folder yet");
    project_.SetAuthoringScriptSpec(FileSpec(AddPathComponent(root_folder_, "build.zr")));
}

// Each of the four folders is checked on its own, so a caller may supply some of them and a second
// call adds nothing. The root's name is set again each time.
void SVCDVolumePlan::AddFileEntries(const Image::DirEntry& root) const {
    const SVCDEditor disc = project_.GetSVCD();
    root.SetFileName(volume_name_);

    const std::string& info_folder = is_super_video_cd_ ? kSuperVideoCDInfoFolder : kVideoCDInfoFolder;
    if (!HasFolder(root, info_folder)) {
        const Image::DirEntry folder = AddFolder(root, info_folder);
        const std::string extension = is_super_video_cd_ ? ".SVD" : ".VCD";
        // INFO, ENTRIES and LOT have fixed sizes, while that of PSD comes from the project. The
        // files are appended in the order in which they lie on the disc.
        AddFile(folder, "INFO" + extension, InfoFileSectors(SVD_INFO::kSize));
        AddFile(folder, "ENTRIES" + extension, InfoFileSectors(SVD_ENTRIES::kSize));
        AddFile(folder, "LOT" + extension, InfoFileSectors(SVD_LOT::kSize));
        AddFile(folder, "PSD" + extension, InfoFileSectors(disc.GetPSDSize()));
        if (is_super_video_cd_) {
            // These two lengths are already stored as sectors and need no conversion from bytes.
            AddFile(folder, "SEARCH.DAT", disc.GetSearchSectors());
            AddFile(folder, "TRACKS.SVD", disc.GetTracksSectors());
        }
    }

    const std::string& mpeg_folder = is_super_video_cd_ ? kSuperVideoCDMPEGFolder : kVideoCDMPEGFolder;
    if (!HasFolder(root, mpeg_folder)) {
        const Image::DirEntry folder = AddFolder(root, mpeg_folder);
        // Counts sequence tracks alone, since segment items may stand between them: a sequence, an
        // item and a sequence give AVSEQ01 and AVSEQ02.
        std::uint32_t sequence = 0;
        for (std::uint32_t i = 0; i < disc.GetTrackCount(); ++i) {
            const SVCDTrackEditor track = disc.GetTrack(i);
            if (track.GetIsSPItem()) continue;
            AddFile(folder, GetSequenceTrackName(sequence++), track.GetNoOfSectors(), kMPEGSectorSize);
        }
    }

    if (!HasFolder(root, kSegmentFolder)) {
        const Image::DirEntry folder = AddFolder(root, kSegmentFolder);
        std::uint32_t segment = 0;
        for (std::uint32_t i = 0; i < disc.GetTrackCount(); ++i) {
            const SVCDTrackEditor track = disc.GetTrack(i);
            if (!track.GetIsSPItem()) continue;
            AddFile(folder, GetSegmentItemName(segment), track.GetNoOfSectors(), kMPEGSectorSize);
            // The number moves on by the segments that the item fills, not by one: after an item
            // of two segments, ITEM0001, the next is ITEM0003.
            segment += VCDSegmentsFor(track.GetNoOfSectors());
        }
    }

    if (!HasFolder(root, kExtensionFolder)) {
        // A Super Video CD gets this folder too, but it stays empty.
        const Image::DirEntry folder = AddFolder(root, kExtensionFolder);
        if (!is_super_video_cd_) {
            AddFile(folder, "LOT_X.VCD", InfoFileSectors(SVD_LOT::kSize));
            AddFile(folder, "PSD_X.VCD", InfoFileSectors(disc.GetPSD_XSize()));
        }
    }
}
