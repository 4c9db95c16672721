/*
 * Holds the parts of a volume plan together: it finds title sets and program chains, counts packs
 * and works out where the volume lies on the host. The path methods build on the base directory
 * and folder name that `SetOutputFolder` stores, so that call comes first. Title sets are kept in
 * one order and numbered by the layout in another, and their names link the two.
 */
#include "dvd/plan/volume_plan.h"

#include <algorithm>
#include <utility>

#include "core/errors/mux_messages.h"
#include "core/media/dvd_file_names.h"
#include "core/util/path_strings.h"
#include "core/util/unicode.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/title_plan.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "storage/files/file_utilities.h"

namespace {

constexpr char kBuildProjectFile[] = "build.zr";

std::string DefaultOutputFolder(const ZREditor& project) {
    const std::string reference = project.GetDirectoryReference();
    return reference.empty() ? project.GetAuthoringScriptSpec().RootPath() : reference;
}

}  // namespace

CVolumePlan::CVolumePlan(AVTree* project_tree)
    : project_(std::make_unique<ZREditor>(project_tree, AVUndo::AVUndoAccessor())),
      title_plan_(std::make_unique<TitlePlan>()),
      layout_(std::make_unique<VIDEOTSLayout>()),
      encryption_status_(project_->GetVolInfo().GetDiscEncryptionStatus()),
      volume_folder_name_(unicode::ConvertWideToByte(VolInfoEditor::kDefaultDiscName)) {}

// Defined here because the `unique_ptr` members need the complete types that the header only
// declares.
CVolumePlan::~CVolumePlan() = default;

const CVTSNode& CVolumePlan::FindVTS(const std::string& name) const {
    const auto found = std::ranges::find(title_sets_, name, &CVTSNode::GetName);
    if (found == title_sets_.end()) QK_X::ThrowDVDErr(msg::kInconsistency, "VTS " + name + " not found.");
    return *found;
}

CVTSNode& CVolumePlan::FindVTS(const std::string& name) {
    return const_cast<CVTSNode&>(std::as_const(*this).FindVTS(name));
}

const CVTSNode& CVolumePlan::GetLayoutVTSIndex(std::uint32_t number) const {
    // The layout's node serves only for its name; the one returned is the plan's own. Two title
    // sets of one name would both lead to the first.
    return FindVTS(layout_->FindVTS(number).GetName());
}

CVTSNode& CVolumePlan::GetLayoutVTSIndex(std::uint32_t number) {
    return FindVTS(layout_->FindVTS(number).GetName());
}

const PGCNode& CVolumePlan::FindPGCReference(const std::string& reference) const {
    if (const PGCNode* pgc = vmg_.GetMenu().GetNavNode().FindPGCNode(reference)) return *pgc;
    for (const CVTSNode& title_set : title_sets_) {
        // A title set's menus are searched before its titles, which decides between nodes for the
        // same program chain.
        for (const CVideoNode* video : {&title_set.GetMenu(), &title_set.GetTitle()}) {
            if (const PGCNode* pgc = video->GetNavNode().FindPGCNode(reference)) return *pgc;
        }
    }
    ThrowPGCReferenceNotFound(reference);
}

std::uint32_t CVolumePlan::CountPacksForProgress() const {
    std::uint32_t packs = vmg_.GetMenu().GetVOBS().GetPackCount();
    for (const CVTSNode& title_set : title_sets_) packs += title_set.GetTitle().GetVOBS().GetPackCount();
    return packs;
}

void CVolumePlan::SetOutputFolder(const FileSpec& target, std::string_view volume_name, bool create) {
    base_directory_ = target.IsValid() ? target.FullPath() : DefaultOutputFolder(*project_);
    volume_folder_name_ = MakeVolumeFolderName(volume_name);
    if (!create) return;

    // Both folders have the same parent, so VIDEO_TS goes first, with the call for a whole
    // hierarchy.
    FileUtilities::CreateDirectoryHierarchy(GetVideoTSPath());
    FileUtilities::CreateDirectory(GetAudioTSPath());
}

std::string CVolumePlan::GetVideoTSPath() const { return PathInVolume(kVideoZoneFolder); }

std::string CVolumePlan::GetAudioTSPath() const { return PathInVolume(kAudioZoneFolder); }

std::string CVolumePlan::PathInVolume(std::string_view folder) const {
    // An empty folder name drops its level, and the zone folders then lie directly in the base
    // directory.
    if (volume_folder_name_.empty()) return AddPathComponent(base_directory_, folder);
    return AddPathComponent(AddPathComponent(base_directory_, volume_folder_name_), folder);
}

void CVolumePlan::SetBuildProjectFile() const {
    project_->SetAuthoringScriptSpec(FileSpec(AddPathComponent(base_directory_, kBuildProjectFile)));
}

std::string MakeVolumeFolderName(std::string_view disc_name) {
    // Either name would lead to the base directory itself or to its parent. Inside a longer name
    // the dots do no such thing once the separators are gone: "../x" becomes ".._x".
    if (disc_name == "." || disc_name == "..") return "_";

    constexpr std::size_t kLongestHostName = 255;  // bytes
    std::string name(unicode::FirstBytes(disc_name, kLongestHostName));
    std::ranges::replace_if(
        name, [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '_');
    return name;
}
