#include "dvd/mux/scheduling/block_muxer.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/errors/mux_messages.h"
#include "core/errors/trace.h"
#include "core/util/tickler.h"
#include "dvd/mux/interleave/block_interleave.h"
#include "dvd/mux/packs/pack_iterators.h"
#include "dvd/mux/packs/pack_list_planner.h"
#include "dvd/mux/scheduling/angle_block_muxer.h"
#include "dvd/mux/scheduling/mux_scheduler.h"
#include "dvd/mux/scheduling/overrun_report.h"
#include "dvd/plan/block_node.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vobu_iterator.h"
#include "dvd/plan/volume_plan.h"
#include "macros/transcoding/title_film.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

constexpr Ticks kFirstPackLead = 60 * kTicksPerSecond / 1000;

void ResetPackSCRs(CVNode& vob) {
    for (auto& [key, packs] : vob.GetPackLists()) packs.ResetSCRs();
}

template <typename Scheduler>
std::optional<TrackKey> RunUntilOverrun(Scheduler& scheduler, TickleCounter& progress) {
    while (!scheduler.IsDone()) {
        if (const auto overrun = scheduler.Step()) return overrun;
        progress.Tickle();
    }
    return std::nullopt;
}

// Returns the first SCR, or nothing when the VOB overflows and `report` is not set.
std::optional<Ticks> ScheduleVOB(CVNode& vob, Ticks end, TickleCounter& progress, bool report) {
    MuxScheduler simple(vob, kFirstPackLead, end);
    if (!RunUntilOverrun(simple, progress)) return simple.GetClock();

    if (report) DebugPrintf("Simple muxer failed.  Trying advanced muxer.\n");
    ResetPackSCRs(vob);
    LookAheadMuxScheduler advanced(vob, kFirstPackLead, end);
    if (const auto overrun = RunUntilOverrun(advanced, progress)) {
        if (!report) return std::nullopt;
        ReportOverrun(*overrun, advanced.GetClock(), vob);
    }
    return advanced.GetClock();
}

// Plans the streams that were cut where cells start as they were at first.
void UncutAudio(CVNode& vob) {
    std::map<TrackKey, AudioCellStarts> uncut;
    for (const auto& [key, packs] : vob.GetPackLists()) {
        if (packs.IsBoundToCells()) uncut[key];
    }
    ReplanAudio(vob, uncut);
}

// Returns the first SCR. Once the VOB is scheduled, its AC-3 and MPEG audio streams are cut again where each
// cell starts on the disc, so that a player that reads a cell afresh has a whole frame to start with. Where
// that overflows, the VOB keeps its first schedule.
Ticks MuxVOB(CVNode& vob, Ticks offset, TickleCounter& progress) {
    const Ticks end = vob.GetPlayTime() + offset;
    UncutAudio(vob);
    const Ticks first_scr = *ScheduleVOB(vob, end, progress, true);
    const std::map<TrackKey, AudioCellStarts> starts = FindAudioCellStarts(vob);
    if (starts.empty()) return first_scr;

    ReplanAudio(vob, starts);
    ResetPackSCRs(vob);
    if (const auto cut = ScheduleVOB(vob, end, progress, false)) return *cut;

    UncutAudio(vob);
    ResetPackSCRs(vob);
    return *ScheduleVOB(vob, end, progress, true);
}

// The failure names the title, its film and the time where the multiplex overflowed, as its author knows
// them.
[[noreturn]] void ThrowOverflow(const CVNode& vob, const PGCTime& time) {
    pgc_error error(msg::kBitRateExceeded, time);
    const ZREditor& project = vob.GetVOBS().GetDomain().GetVolumePlan().GetZREditor();
    const PGCEditor pgc = time.GetPGCRef().empty() ? PGCEditor() : project.GetPGC(time.GetPGCRef());
    if (pgc.IsValid())
        error.SetAdditionalEnglishText(ZevavMacroUtils::TitleAndFilm(project, pgc) + " at " +
                                       time.GetTimeString());
    throw error;
}

// Every VOB is tried, so that the diagnostic output names all that overflow.
Ticks MuxContiguousBlock(CBlockNode& block, Ticks offset, TickleCounter& progress) {
    Ticks first_scr = 0;
    std::optional<PGCTime> failure;
    const CVNode* failed = nullptr;
    for (CVNode& vob : block.GetVNodes()) {
        try {
            first_scr = std::min(first_scr, MuxVOB(vob, offset, progress));
        } catch (const pgc_error& error) {
            if (failure) continue;
            failure = error.GetPGCTime();
            failed = &vob;
        }
    }
    if (failure) ThrowOverflow(*failed, *failure);
    return first_scr;
}

// On the disc a VOBU is everything from its NAV pack to the next, whichever VOBU the packs were planned for.
void MeasureVOBUs(CVNode& vob) {
    CVobuNode* vobu = nullptr;
    for (VOBPackIterator packs(vob.GetPackLists()); !packs.AtEnd(); ++packs) {
        const PackListIterator& pack = packs.CurrentPack();
        if (pack.GetKey().type == TrackType::NAV) {
            vobu = &pack.GetVOBU();
            vobu->SetFirstSCR(pack.GetSCR());
            vobu->SetPackCount(0);
        }
        if (!vobu) QK_X::Throw(msg::kNoNAVPacks);
        vobu->SetLastSCR(pack.GetSCR());
        vobu->SetPackCount(vobu->GetPackCount() + 1);
    }
}

Ticks MuxBlock(CBlockNode& block, const BlockJoin& following, TickleCounter& progress) {
    PlanBlockInterleave(block, following.skip);
    const Ticks first_scr = block.GetBlockType() == BlockType::Angle
                                ? MuxAngleBlock(block, following.first_scr, progress)
                                : MuxContiguousBlock(block, following.first_scr, progress);
    std::ranges::for_each(block.GetVNodes(), MeasureVOBUs);
    return first_scr;
}

// Until there are SCRs, the interleave planner goes by presentation times.
void EstimateSCRs(CVNode& vob) {
    for (CVobuNode& vobu : VOBUIterator(vob)) {
        vobu.SetFirstSCR(vobu.GetStartTime());
        vobu.SetLastSCR(vobu.GetStopTime());
    }
}

}  // namespace

BlockJoin MuxBlockWithRetry(CBlockNode& block, const BlockJoin& following, TickleCounter& progress) {
    std::ranges::for_each(block.GetVNodes(), EstimateSCRs);
    BlockJoin join{.first_scr = MuxBlock(block, following, progress)};
    try {
        join.skip = VerifyBlockInterleave(block, following.skip);
    } catch (const QK_X&) {
        DebugPrintf("ILV verification failed.  Trying again...\n");
        std::ranges::for_each(block.GetVNodes(), ResetPackSCRs);
        join.first_scr = MuxBlock(block, following, progress);
        join.skip = VerifyBlockInterleave(block, following.skip);
    }
    return block.GetBlockFlag() ? join : BlockJoin{};
}
