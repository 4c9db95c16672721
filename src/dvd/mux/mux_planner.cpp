#include "dvd/mux/mux_planner.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/mux_messages.h"
#include "core/util/sector.h"
#include "core/util/tickler.h"
#include "dvd/mux/interleave/ilvu_addresses.h"
#include "dvd/mux/packs/pack_iterators.h"
#include "dvd/mux/packs/pack_list_planner.h"
#include "dvd/mux/scheduling/block_muxer.h"
#include "dvd/plan/vobs_node.h"
#include "dvd/plan/vobu_iterator.h"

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

/// How long one pack takes to arrive at the highest rate of the stream.
constexpr Ticks kPackTransferTicks =
    static_cast<Ticks>(kSectorSize * 8 * static_cast<double>(kTicksPerSecond) / kMaxMuxRate) + 1;

/// How far a title set's clock has run at the end of the VOBs placed so far.
struct ClockReached {
    Ticks last_scr = 0;  ///< Of the last pack delivered.
    Ticks end = 0;       ///< Of the presentation.
};

/// The SCR that the VOB's first NAV pack had when it was scheduled.
Ticks FirstSCROf(CVNode& vob) {
    const auto nav = vob.GetPackLists().find(kNAVTrack);
    if (nav == vob.GetPackLists().end() || nav->second.GetPackCount() == 0) QK_X::Throw(msg::kNoNAVPacks);
    return nav->second.GetSCR(0);
}

Ticks LastSCROf(CVNode& vob) {
    Ticks last = FirstSCROf(vob);
    for (const CVobuNode& vobu : VOBUIterator(vob)) last = std::max(last, vobu.GetLastSCR());
    return last;
}

/// How far the block's clock is moved beyond putting its first pack at SCR 0, so that it runs on from the
/// blocks before it: no pack arrives before the last one of those, and nothing plays before their end.
Ticks ShiftOfBlock(CBlockNode& block, const std::optional<ClockReached>& before) {
    if (!before) return 0;
    Ticks shift = before->last_scr + kPackTransferTicks;
    for (CVNode& vob : block.GetVNodes()) shift = std::max(shift, before->end + FirstSCROf(vob));
    return (shift + kTicksPer90kHz - 1) / kTicksPer90kHz * kTicksPer90kHz;
}

// The first VOB's first NAV pack gets SCR 0, and each later VOB's clock runs on from there. A player meets
// the VOBs of a title set one after another, and not every player resets its clock at the discontinuity that
// the cell announces; one that does not would find the next title's packs late, and drop them.
void RebaseVOBSCRs(CVOBSNode& vobs) {
    std::optional<ClockReached> reached;
    for (CBlockNode& block : vobs.GetBlockNodes()) {
        const Ticks shift = ShiftOfBlock(block, reached);
        ClockReached after;
        for (CVNode& vob : block.GetVNodes()) {
            const Ticks origin = shift - FirstSCROf(vob);
            after.last_scr = std::max(after.last_scr, LastSCROf(vob) + origin);
            for (const auto& [key, units] : vob.GetAULists()) units->SetTimeOrigin(origin);
            vob.SetTimeOffset(origin);
            after.end = std::max(after.end, origin + vob.GetPlayTime());
        }
        if (!block.GetVNodes().empty()) reached = after;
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
