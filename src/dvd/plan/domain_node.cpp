/*
 * Answers a domain's number and file names from its layout record on every call, so they follow
 * the layout and no copy can go stale.
 */
#include "dvd/plan/domain_node.h"

#include "dvd/ifo/information_files.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/volume_plan.h"

std::uint32_t CDomainNode::GetVTSN() const { return GetLayout().GetNumber(); }

std::string CDomainNode::GetIFOFile() const { return GetLayout().GetIFOFileName(); }

std::string CDomainNode::GetBUPFile() const { return GetLayout().GetBUPFileName(); }

std::string CDomainNode::GetVOBFile(std::uint32_t part) const { return GetLayout().GetVOBFileName(part); }

CVMGNode::CVMGNode(CVolumePlan& plan) : CDomainNode(plan), vmgi_(std::make_unique<VMGI>()) {}

// Defined here because destroying the `unique_ptr` needs the complete type, which the header only
// declares.
CVMGNode::~CVMGNode() = default;

const TitleSetLayout& CVMGNode::GetLayout() const { return GetVolumePlan().GetVIDEOTSLayout().GetVMG(); }

CVTSNode::CVTSNode(CVolumePlan& plan, std::string name)
    : CDomainNode(plan), name_(std::move(name)), vtsi_(std::make_unique<VTSI>()) {}

CVTSNode::~CVTSNode() = default;

// Found by name, so the title set's position in the plan does not matter.
const TitleSetLayout& CVTSNode::GetLayout() const { return GetVolumePlan().GetVIDEOTSLayout().GetVTS(name_); }
