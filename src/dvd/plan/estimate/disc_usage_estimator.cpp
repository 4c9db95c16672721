/*
 * Adds up the sectors of a planned volume: information files from the project, VOBs from estimates
 * of their streams, the DVD-ROM content from the files themselves, and the file systems on top.
 * Menus and titles all pass through Blocks, which keeps each result under the address of its VOBS
 * node. An estimator therefore has to be used on a plan that no longer changes, as a domain
 * altered after its first query keeps the old figure.
 */
#include "dvd/plan/estimate/disc_usage_estimator.h"

#include "dvd/plan/es_plan.h"
#include "dvd/plan/estimate/es_plan_blocks.h"
#include "dvd/plan/layout/disc_budget.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "storage/files/folder_trail.h"

namespace {

std::uint32_t VOBBlocks(const ZREditor& project, const CVNode& vob) {
    try {
        const CESPlan* streams = vob.GetESPlanPt();
        // A VOB without a stream plan counts nothing.
        return streams ? ESPlanBlocks(project, *streams, TicksToSeconds(vob.GetPlayTime())) : 0;
    } catch (QK_X& error) {
        // The error is caught by reference and thrown on with a bare throw, so the caller gets the
        // same object, with the place in the project put before its message.
        error.PrependMessage("Error accessing " + ToString(VOBToPGCTime(vob)) + '\n');
        throw;
    }
}

std::uint32_t VOBSBlocks(const ZREditor& project, const CVOBSNode& vobs) {
    std::uint32_t sectors = 0;
    for (const CBlockNode& block : vobs.GetBlockNodes()) {
        for (const CVNode& vob : block.GetVNodes()) sectors += VOBBlocks(project, vob);
    }
    return sectors;
}

// With the sector that describes the file.
std::int64_t FileBlocks(const FileSpec& file) {
    // A resource fork takes sectors of its own, and is asked for only where the volume supports
    // one.
    const bool has_forks = file.CheckVolumeFeatures(VolumeFeature::kResourceParts);
    return 1 + SectorsFor(file.FileSize()) + (has_forks ? SectorsFor(file.ResourceSize()) : 0);
}

std::int64_t DirectoryBlocks(const FolderTrail& trail) {
    std::int64_t sectors = 0;
    for (const FileSpec& child : trail.folder.GetChildren()) {
        if (child.IsFile()) {
            sectors += child.Exists() ? FileBlocks(child) : 0;  // A link may lead nowhere.
        } else if (!trail.Passes(child)) {
            // The new trail points back to this one, which lives on the stack until the call
            // returns. Folders that the trail has passed are skipped, or a link to a parent would
            // recurse without end. Only files add sectors here, not the folders.
            sectors += DirectoryBlocks({child, &trail});
        }
    }
    return sectors;
}

}  // namespace

std::uint32_t DiscUsageEstimator::VMGIFileBlocks() const { return VMGIBlocks(plan_.GetZREditor()); }

std::uint32_t DiscUsageEstimator::VMGIBackupBlocks() const { return VMGI_BUPBlocks(plan_.GetZREditor()); }

std::uint32_t DiscUsageEstimator::VTSIFileBlocks(std::uint32_t vts) const {
    return VTSIBlocks(plan_.GetZREditor(), vts);
}

std::uint32_t DiscUsageEstimator::VMGMenuBlocks() { return Blocks(plan_.GetVMGNode().GetMenu().GetVOBS()); }

std::uint32_t DiscUsageEstimator::VTSMenuBlocks(std::uint32_t vts) {
    return Blocks(plan_.GetVTSNodes().at(vts).GetMenu().GetVOBS());
}

std::uint32_t DiscUsageEstimator::TitleBlocks(std::uint32_t vts) {
    return Blocks(plan_.GetVTSNodes().at(vts).GetTitle().GetVOBS());
}

std::uint32_t DiscUsageEstimator::Blocks(const CVOBSNode& vobs) {
    // The estimate is finished before the entry is made, so if it throws nothing is stored and the
    // next call tries again.
    if (!known_blocks_.contains(&vobs)) known_blocks_.emplace(&vobs, VOBSBlocks(plan_.GetZREditor(), vobs));
    return known_blocks_.at(&vobs);
}

std::uint32_t DiscUsageEstimator::DVDROMBlocks() const {
    const VolInfoEditor volume = plan_.GetZREditor().GetVolInfo();
    if (volume.GetDVDROMPath().empty()) return 0;

    // Zero stands for a figure not known yet, so content that measures 0 is read again on each
    // call. The result is written to the project although this method is const.
    if (volume.GetDVDROMBitBudget() == 0) {
        try {
            const FileSpec content(volume.GetDVDROMPath());
            volume.SetDVDROMBitBudget(content.IsFile() ? FileBlocks(content) : DirectoryBlocks({content}));
        } catch (const QK_X&) {
            // Nothing has been stored at this point, so a later call tries the folder again.
            return 0;
        }
    }
    return static_cast<std::uint32_t>(volume.GetDVDROMBitBudget());
}

std::uint32_t DiscUsageEstimator::ContentBlocks() {
    std::uint32_t sectors = VMGIFileBlocks() + VMGMenuBlocks() + VMGIBackupBlocks();
    for (std::uint32_t vts = 0; vts < plan_.GetVTSCount(); ++vts) {
        // The information file of a title set counts twice because of its backup. With 10 sectors
        // for it, 100 for the menu and 5000 for the titles, the set takes 5120.
        sectors += 2 * VTSIFileBlocks(vts) + VTSMenuBlocks(vts) + TitleBlocks(vts);
    }
    return sectors + DVDROMBlocks();
}

std::uint32_t DiscUsageEstimator::TotalBlocks() {
    return ContentBlocks() + UDFOverheadBlocks(plan_.GetVTSCount(), false);
}
