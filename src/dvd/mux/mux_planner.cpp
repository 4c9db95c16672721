#include "dvd/mux/mux_planner.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/mux_messages.h"
#include "core/util/tickler.h"
#include "dvd/mux/interleave/ilvu_addresses.h"
#include "dvd/mux/packs/pack_iterators.h"
#include "dvd/mux/packs/pack_list_planner.h"
#include "dvd/mux/scheduling/block_muxer.h"
#include "dvd/plan/vobs_node.h"

namespace {

constexpr std::int32_t kScheduledPacksPerReport = 1000;
constexpr std::int32_t kNumberedPacksPerReport = 10'000;

void PlanPackLists(CVOBSNode& vobs, const Tickler& progress) {
    const std::vector<CVNode*> all = vobs.ListVNodes();
    const std::vector<Tickler> shares = DivideByPlayTime(progress, vobs);
    for (std::size_t i = 0; i < all.size(); ++i) {
        CreatePackLists(*all[i], shares[i]);
        shares[i].Tickle(1.0);
    }
}

// From last to first, because a block must make room for the start of one that follows seamlessly.
void MuxVOBS(CVOBSNode& vobs, const Tickler& progress) {
    TickleCounter counter(progress, static_cast<std::int32_t>(vobs.GetPackCount()), kScheduledPacksPerReport);
    BlockJoin following;
    for (auto block = vobs.GetBlockNodes().rbegin(); block != vobs.GetBlockNodes().rend(); ++block) {
        following = MuxBlockWithRetry(*block, following, counter);
    }
}

void NumberVOBSPacks(TitlePackIterator packs, const Tickler& progress) {
    TickleCounter counter(progress, static_cast<std::int32_t>(packs.GetTotal()), kNumberedPacksPerReport);
    for (; !packs.AtEnd(); ++packs) {
        const PackListIterator& pack = packs.CurrentPack();
        if (pack.GetKey().type == TrackType::NAV) pack.GetVOBU().SetLBN(packs.GetIndex());
        CalculateReferenceFrames(packs);
        counter.Tickle();
    }
}

void RebaseVOBSCRs(CVOBSNode& vobs) {
    for (CVNode* vob : vobs.ListVNodes()) {
        const auto nav = vob->GetPackLists().find(kNAVTrack);
        if (nav == vob->GetPackLists().end() || nav->second.GetPackCount() == 0)
            QK_X::Throw(msg::kNoNAVPacks);

        const Ticks origin = -nav->second.GetSCR(0);
        for (const auto& [key, units] : vob->GetAULists()) units->SetTimeOrigin(origin);
        vob->SetTimeOffset(origin);
    }
}

}  // namespace

void MuxPlanner(CVOBSNode& vobs, const Tickler& progress, bool multiplex) {
    if (!multiplex) return PlanPackLists(vobs, progress);
    if (IsVOBSPreserved(vobs)) return;

    const std::vector<Tickler> stages = Divide(progress, {0.1, 0.8, 0.1});
    PlanPackLists(vobs, stages[0]);
    MuxVOBS(vobs, stages[1]);
    NumberVOBSPacks(TitlePackIterator(vobs), stages[2]);
    ComputeILVUAddresses(vobs);
    RebaseVOBSCRs(vobs);
    progress.Tickle(1.0);
}

bool IsVOBSPreserved(CVOBSNode& vobs) {
    const std::vector<CVNode*> all = vobs.ListVNodes();
    if (std::ranges::none_of(all, &CVNode::IsPreserved)) return false;
    if (!std::ranges::all_of(all, &CVNode::IsPreserved)) throw EditDisc::errCannotEditThisDisc();
    return true;
}

void CreatePackLists(CVNode& vob, const Tickler& progress) {
    vob.GetPackLists().clear();
    for (CVobuNode& vobu : VOBUIterator(vob)) vobu.SetPackCount(0);

    TickleCounter counter(progress, static_cast<std::int32_t>(vob.GetAULists().size()));
    for (const auto& [key, units] : vob.GetAULists()) {
        if (FindStreamFormat(key.type)) RunPackPlanner(vob, *units, key.number);
        counter.Tickle();
    }
}

void DumpTitlePacks(std::ostream& out, const CVOBSNode& vobs) {
    for (TitlePackIterator packs(vobs); !packs.AtEnd(); ++packs) {
        out << "LBN = " << packs.GetIndex() << "; ";
        DumpPack(out, packs.CurrentPack());
    }
}
