#include "dvd/driver/planning/navulator.h"

#include <deque>

#include "core/util/tickler.h"
#include "dvd/navigation/info/vmgi_builder.h"
#include "dvd/navigation/info/vtsi_builder.h"
#include "dvd/plan/layout/disc_budget.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/volume_plan.h"

namespace {

/// The offsets, in sectors, of the blocks before which a player may pause, as it does to change layers.
std::vector<std::uint32_t> ListBlockBoundaries(const CVOBSNode& vobs) {
    std::vector<std::uint32_t> boundaries;
    std::uint32_t offset = 0;
    for (const CBlockNode& block : vobs.GetBlockNodes()) {
        if (block.GetPrecedingBlock() && !block.GetBlockFlag()) boundaries.push_back(offset);
        offset += block.GetPackCount();
    }
    return boundaries;
}

void EnterVOBSets(TitleSetLayout& layout, const CVTSNode& title_set) {
    const CVOBSNode& menus = title_set.GetMenu().GetVOBS();
    layout.SetMenuVOBSectors(menus.GetPackCount());
    for (const std::uint32_t offset : ListBlockBoundaries(menus)) layout.AddMenuBoundary(offset);

    const CVOBSNode& titles = title_set.GetTitle().GetVOBS();
    layout.SetTitleVOBSectors(titles.GetPackCount());
    for (const std::uint32_t offset : ListBlockBoundaries(titles)) layout.AddTitleBoundary(offset);
}

}  // namespace

void Navulator::Run(bool edit_on_disc_capable, const Tickler& tickler) {
    TickleCounter progress(tickler, static_cast<std::int32_t>(plan_.GetVTSCount()) + 1);
    VIDEOTSLayout& layout = plan_.GetVIDEOTSLayout();

    VMGIBuilder manager(plan_);
    layout.GetVMG().SetIFOSectors(manager.BuildVMGI());
    layout.GetVMG().SetMenuVOBSectors(plan_.GetVMGNode().GetMenu().GetVOBS().GetPackCount());
    progress.Tickle();

    std::deque<VTSIBuilder> title_sets;
    for (CVTSNode& node : plan_.GetVTSNodes()) {
        TitleSetLayout& files = layout.GetOrAddVTS(node.GetName());
        files.SetIFOSectors(title_sets.emplace_back(node).BuildVTSI());
        EnterVOBSets(files, node);
        progress.Tickle();
    }

    const PlacementLimits limits = GetPlacementLimits(plan_.GetZREditor());
    layout.Place(limits.first_sector, limits.end_sector, edit_on_disc_capable, limits.layer_break);

    for (VTSIBuilder& title_set : title_sets) title_set.FillVTSIAddresses();
    manager.FillVMGIAddresses();
}
