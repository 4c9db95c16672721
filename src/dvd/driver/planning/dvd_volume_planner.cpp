#include "dvd/driver/planning/dvd_volume_planner.h"

#include <vector>

#include "core/errors/plan_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/disc_capacity.h"
#include "core/media/dvd_file_names.h"
#include "dvd/mux/mux_planner.h"
#include "dvd/plan/blocks/block_planner.h"
#include "dvd/plan/blocks/vob_planner.h"
#include "dvd/plan/edit_disc/preservation.h"
#include "dvd/plan/vobu/au_passes.h"
#include "dvd/plan/vobu/search_indexes.h"
#include "dvd/plan/vobu/vobu_planner.h"
#include "dvd/plan/volume_plan.h"

namespace {

/// A domain, and what its VOB files can hold.
struct Domain {
    CVideoNode& video;
    std::uint32_t max_sectors;
    std::int32_t overflow_code;
    std::string overflow_text;
};

std::vector<Domain> ListDomains(CVolumePlan& plan) {
    std::vector<Domain> domains = {{plan.GetVMGNode().GetMenu(), kMaxVOBFileSectors,
                                    msg::kManagerMenusTooLargeCode,
                                    "Material in VMGM exceeds the one Gig limit."}};
    int position = 0;
    for (CVTSNode& title_set : plan.GetVTSNodes()) {
        const std::string number = std::to_string(++position);
        if (title_set.HasMenu()) {
            domains.push_back({title_set.GetMenu(), kMaxVOBFileSectors, msg::kTitleSetMenusTooLargeCode,
                               "Material in VTSM for title set " + number + " exceeds the one Gig limit."});
        }
        domains.push_back({title_set.GetTitle(), TitleSetFileName::kLastPart * kMaxVOBFileSectors,
                           msg::kTitlesTooLargeCode,
                           "Material in VTS title for title set " + number + " exceeds the nine Gig limit."});
    }
    return domains;
}

}  // namespace

void DVDVolumePlanner::PlanBlocks(const std::string& host_folder) {
    for (const Domain& domain : ListDomains(plan_)) PlanDomainBlocks(domain.video);
    PreserveExistingTitles(plan_, host_folder);
}

void DVDVolumePlanner::PlanDomainBlocks(CVideoNode& domain) {
    Announce(BuildPhase::PlanningBlocks);
    const BlockPlanCollection blocks = BlockPlanner::Plan(domain.GetNavNode(), Tickler(&progress_));

    Announce(BuildPhase::PlanningVOBs);
    VobPlanner::Plan(blocks, domain.GetVOBS(), domain.GetNavNode());
}

void DVDVolumePlanner::PlanVolume(bool multiplex) {
    for (const Domain& domain : ListDomains(plan_)) {
        PlanDomainStreams(domain.video, multiplex);
        if (domain.video.GetVOBS().GetPackCount() > domain.max_sectors) {
            QK_X::ThrowDVDErr(domain.overflow_code, domain.overflow_text);
        }
        if (feedback_) feedback_->Advance();
    }
}

void DVDVolumePlanner::PlanDomainStreams(CVideoNode& domain, bool multiplex) {
    const Tickler tickler(&progress_);
    CVOBSNode& vobs = domain.GetVOBS();

    Announce(BuildPhase::PlanningVideo);
    FirstPassAUPlanner(vobs, domain.GetInfo(), tickler);

    Announce(BuildPhase::PlanningVOBUs);
    VobuPlanner(vobs);

    Announce(BuildPhase::PlanningAudioAndSubpictures);
    SecondPassAUPlanner(vobs, domain.GetInfo(), tickler);

    Announce(BuildPhase::PlanningMultiplexing);
    MuxPlanner(vobs, tickler, multiplex);
    ComputeVOBUSearchIndexes(vobs);
}

void DVDVolumePlanner::Announce(BuildPhase phase) const {
    if (feedback_) feedback_->SetPhase(phase, nullptr);
}
