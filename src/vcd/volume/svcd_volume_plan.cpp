#include "vcd/volume/svcd_volume_plan.h"

#include "build/plan/volume_plan.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/path_strings.h"
#include "macros/project/project_folders.h"
#include "project/svcd/svcd_editor.h"
#include "vcd/info/entries_writer.h"
#include "vcd/info/info_writer.h"
#include "vcd/info/lot_writer.h"
#include "vcd/info/psd_writer.h"
#include "vcd/info/search_writer.h"
#include "vcd/info/tracks_writer.h"

namespace {

// The folders of the volume.
constexpr const char* kSuperVideoCDInfoFolder = "SVCD";
constexpr const char* kVideoCDInfoFolder = "VCD";
constexpr const char* kExtensionFolder = "EXT";

}  // namespace

SVCDVolumePlan::SVCDVolumePlan(const ZREditor& project)
    : project_(project), is_super_video_cd_(project.GetProjectType() == eProjectType::SVCD) {
    volume_name_ = is_super_video_cd_ ? "SVDVolume" : "VCDVolume";
    CreateInfoFileWriters();
}

SVCDVolumePlan::~SVCDVolumePlan() = default;

void SVCDVolumePlan::Init(const FileSpec* folder, const std::string& name) {
    if (folder && folder->Valid()) {
        root_folder_ = folder->FullPath();
    } else {
        root_folder_ = project_.GetDirectoryReference();
        if (root_folder_.empty()) root_folder_ = ZREditorMacros::GetTempBuildsDirectory(project_).FullPath();
    }
    volume_name_ = name;
}

std::string SVCDVolumePlan::GetVolumePath(const std::string& component) const {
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

void SVCDVolumePlan::SetSearchSectors(std::uint32_t sectors) const {
    project_.GetSVCD().SetSearchSectors(sectors);
}

void SVCDVolumePlan::SetTracksSectors(std::uint32_t sectors) const {
    project_.GetSVCD().SetTracksSectors(sectors);
}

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
