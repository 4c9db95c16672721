#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "build/plan/domain_node.h"

/// The model of one DVD-Video volume while it is being built, filled pass by pass from the top down:
///
///     CVolumePlan > CVMGNode, CVTSNode > CVideoNode > CVOBSNode > CBlockNode > CVNode > CCellNode >
///     CVobuNode
///
/// It belongs to the one thread that runs the build or the preview.
class CVolumePlan {
public:
    CVMGNode& GetVMGNode() { return vmg_; }
    const CVMGNode& GetVMGNode() const { return vmg_; }

    CVTSNode& AppendVTS(std::string name) { return title_sets_.emplace_back(*this, std::move(name)); }
    std::deque<CVTSNode>& GetVTSNodes() { return title_sets_; }
    const std::deque<CVTSNode>& GetVTSNodes() const { return title_sets_; }
    std::uint32_t GetVTSCount() const { return static_cast<std::uint32_t>(title_sets_.size()); }

    /// Marks every NAV pack as that of a recordable disc.
    bool GetVolumeFlag() const { return volume_flag_; }
    void SetVolumeFlag(bool flag) { volume_flag_ = flag; }

private:
    CVMGNode vmg_{*this};
    std::deque<CVTSNode> title_sets_;
    bool volume_flag_ = false;
};
