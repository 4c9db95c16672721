#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "dvd/plan/domain_node.h"
#include "dvd/plan/volume_vnode_iterator.h"
#include "schema/ddp_master_defs/e_disc_encryption_status.h"

class AVTree;
class DiscUsageEstimator;
class FileSpec;
class TitlePlan;
class VIDEOTSLayout;
class ZREditor;

namespace Image {
class DirEntry;
class ImageAdditions;
}  // namespace Image

/// The model of one DVD-Video volume while it is being built, filled pass by pass from the top down:
///
///     CVolumePlan > CVMGNode, CVTSNode > CVideoNode > CVOBSNode > CBlockNode > CVNode > CCellNode >
///     CVobuNode
///
/// It belongs to the one thread that runs the build or the preview.
class CVolumePlan {
public:
    /// The tree must outlive the plan, which changes it without undo: a build passes a copy of the project.
    explicit CVolumePlan(AVTree* project_tree);
    ~CVolumePlan();

    const ZREditor& GetZREditor() const { return *project_; }

    CVMGNode& GetVMGNode() { return vmg_; }
    const CVMGNode& GetVMGNode() const { return vmg_; }
    /// True until the menus have been multiplexed.
    bool IsVMGMenuEmpty() const { return vmg_.GetMenu().GetVOBS().IsEmpty(); }

    // The title sets, in the order of their titles. Their numbers on the disc may run in another.

    CVTSNode& AppendVTS(std::string name) { return title_sets_.emplace_back(*this, std::move(name)); }
    std::deque<CVTSNode>& GetVTSNodes() { return title_sets_; }
    const std::deque<CVTSNode>& GetVTSNodes() const { return title_sets_; }
    std::uint32_t GetVTSCount() const { return static_cast<std::uint32_t>(title_sets_.size()); }

    // These searches throw when they find nothing.

    CVTSNode& FindVTS(const std::string& name);
    const CVTSNode& FindVTS(const std::string& name) const;
    /// The title set to which the layout has given `number`, from 1.
    CVTSNode& GetLayoutVTSIndex(std::uint32_t number);
    const CVTSNode& GetLayoutVTSIndex(std::uint32_t number) const;
    /// The first node, in any domain, for the project's program chain of that name.
    const PGCNode& FindPGCReference(const std::string& reference) const;

    /// Stands on the first VOB of the plan.
    VolumeVNodeIterator GetNodeList() { return VolumeVNodeIterator(*this); }

    TitlePlan& GetTitlePlan() { return *title_plan_; }
    const TitlePlan& GetTitlePlan() const { return *title_plan_; }

    VIDEOTSLayout& GetVIDEOTSLayout() { return *layout_; }
    const VIDEOTSLayout& GetVIDEOTSLayout() const { return *layout_; }

    DDPMasterDefs::eDiscEncryptionStatus GetDiskEncryptStatus() const { return encryption_status_; }
    /// Whether the disc will be scrambled, for which its sectors need headers.
    bool IsEncrypted() const { return encryption_status_ == DDPMasterDefs::eDiscEncryptionStatus::Encrypted; }

    /// Marks every NAV pack as that of a recordable disc.
    bool GetVolumeFlag() const { return volume_flag_; }
    void SetVolumeFlag(bool flag) { volume_flag_ = flag; }

    bool HasFiles() const { return !title_sets_.empty() || !IsVMGMenuEmpty(); }
    /// Those of the manager's menus and of the titles; the menus of title sets are left out.
    std::uint32_t CountPacksForProgress() const;

    // The volume on the host: base directory / volume folder / VIDEO_TS.

    /// Without a valid `target` the base is the project's reference folder, or else the folder of its file.
    /// With `create`, the VIDEO_TS and AUDIO_TS folders are made.
    void SetOutputFolder(const FileSpec& target, std::string_view volume_name, bool create);
    const std::string& GetBaseDirectory() const { return base_directory_; }
    const std::string& GetVolumeFolderName() const { return volume_folder_name_; }
    std::string GetVideoTSPath() const;
    std::string GetAudioTSPath() const;
    /// Makes "build.zr" in the base directory the file of the plan's project.
    void SetBuildProjectFile() const;

    // The volume in the image, once the layout is placed.

    /// Enters the files of all domains below `root`, and the layer break in the project. An estimator stands
    /// in for the multiplexer's pack counts.
    void LayOut(const Image::DirEntry& root, DiscUsageEstimator* estimator = nullptr) const;
    /// Replaces the protection marks of the VIDEO_TS files; there are none unless the disc is encrypted.
    void AddFileEntries(const Image::ImageAdditions& additions) const;

private:
    std::string PathInVolume(std::string_view folder) const;

    std::unique_ptr<const ZREditor> project_;
    std::unique_ptr<TitlePlan> title_plan_;
    std::unique_ptr<VIDEOTSLayout> layout_;
    CVMGNode vmg_{*this};
    std::deque<CVTSNode> title_sets_;
    DDPMasterDefs::eDiscEncryptionStatus encryption_status_;
    bool volume_flag_ = false;
    std::string base_directory_;
    std::string volume_folder_name_;
};

/// A disc's name as the name of one folder, which cannot lead elsewhere. An empty name stays empty.
std::string MakeVolumeFolderName(std::string_view disc_name);

std::ostream& operator<<(std::ostream& out, const CVolumePlan& plan);
