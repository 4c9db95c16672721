/*
 * Schedules all angles of a block together, one interleaved unit at a time, from the end of the
 * block to its start. For each unit, every angle first runs on its own to the NAV pack that opens
 * the unit. The angles then agree on how far the streams they share must go, finish the unit, and
 * set their clocks to the earliest SCR among them. The unit before it is scheduled from that
 * common clock.
 */
#include "dvd/mux/scheduling/angle_block_muxer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "dvd/mux/scheduling/mux_scheduler.h"
#include "dvd/mux/scheduling/overrun_report.h"
#include "dvd/plan/block_node.h"

namespace {

struct Angle {
    const CVNode* vob;
    MuxScheduler scheduler;

    void Emit(TrackKey key, TickleCounter& progress) {
        if (const auto overrun = scheduler.EmitNext(true, key))
            ReportOverrun(*overrun, scheduler.GetClock(), *vob);
        progress.Tickle();
    }
};

// Emits freely, until the NAV pack that opens the unit would be next.
void RunUpToUnitStart(Angle& angle, TickleCounter& progress) {
    // Clears the marks agreed for the unit scheduled before, which would otherwise still hold
    // here.
    for (StreamMuxer& muxer : angle.scheduler.GetMuxers()) muxer.SetStopMark(0);
    while (!angle.scheduler.IsDone()) {
        const TrackKey key = angle.scheduler.SelectNext().key;
        if (key == kNAVTrack && angle.scheduler.IsAtILVUStart()) return;
        angle.Emit(key, progress);
    }
    QK_X::Throw(msg::kNoLeadingNAVPack);
}

// Has every angle take as much of a common stream into the unit as the one that took most.
void AgreeOnStopMark(std::vector<Angle>& angles, TrackKey key) {
    std::vector<StreamMuxer*> muxers;
    std::uint32_t packs_left = std::numeric_limits<std::uint32_t>::max();
    for (Angle& angle : angles) {
        StreamMuxer* muxer = angle.scheduler.FindMuxer(key);
        if (!muxer) continue;
        muxers.push_back(muxer);
        // Packs are emitted from last to first, so index + 1 is the number still to go. With
        // current packs 11 and 9, the angles have 12 and 10 left; the mark becomes 10, and the
        // first angle has two more to emit.
        packs_left = std::min(packs_left, muxer->IsFinished() ? 0 : muxer->CurrentPack().GetIndex() + 1);
    }
    // The NAV pack that no angle has emitted yet belongs to the unit too.
    for (StreamMuxer* muxer : muxers) muxer->SetStopMark(key == kNAVTrack ? packs_left - 1 : packs_left);
}

void FinishUnit(Angle& angle, TickleCounter& progress) {
    do {
        angle.Emit(angle.scheduler.SelectNext().key, progress);
    } while (!angle.scheduler.PassedILVUBoundary() && !angle.scheduler.IsDone());
}

// Returns the SCR at which the unit opens.
Ticks MuxUnit(std::vector<Angle>& angles, TickleCounter& progress) {
    for (Angle& angle : angles) RunUpToUnitStart(angle, progress);
    for (const StreamMuxer& muxer : angles.front().scheduler.GetMuxers()) {
        if (muxer.IsCommonToAngles()) AgreeOnStopMark(angles, muxer.GetKey());
    }

    Ticks earliest = std::numeric_limits<Ticks>::max();
    for (Angle& angle : angles) {
        FinishUnit(angle, progress);
        // Angles must run out of packs in the same round. This lets MuxAngleBlock test the first
        // angle alone to know that all are done.
        if (angle.scheduler.IsDone() != angles.front().scheduler.IsDone()) QK_X::Throw(msg::kAnglesOutOfStep);
        earliest = std::min(earliest, angle.scheduler.GetClock());
    }
    // This needs a loop of its own, since the minimum is known only when every angle has finished.
    // Clocks of 900 and 870 both become 870, and the NAV stream's last SCR is moved along with
    // them.
    for (Angle& angle : angles) {
        angle.scheduler.FindMuxer(kNAVTrack)->RecordLastSCR(earliest);
        angle.scheduler.SetClock(earliest);
    }
    return earliest;
}

}  // namespace

Ticks MuxAngleBlock(CBlockNode& block, Ticks offset, TickleCounter& progress) {
    std::vector<Angle> angles;
    for (CVNode& vob : block.GetVNodes())
        angles.push_back({&vob, MuxScheduler(vob, 0, vob.GetPlayTime() + offset)});

    for (;;) {
        const Ticks unit_scr = MuxUnit(angles, progress);
        if (angles.front().scheduler.IsDone()) return unit_scr;
    }
}
