/*
 * Schedules a VOB's packs backwards in time: a selection picks a stream, and the emission after it
 * fixes the pack's SCR, moves the clock down to it and checks the buffers. Clock, pack duration
 * and deadlines decide together who can go next, so a change of mux rate has to reach them all.
 * The look-ahead scheduler runs a copy in front of the real one and feeds an overflow met there
 * into its next selection.
 */
#include "dvd/mux/scheduling/mux_scheduler.h"

#include <algorithm>
#include <sstream>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "dvd/mux/scheduling/transfer_time.h"
#include "dvd/plan/vob_node.h"
#include "platform/diagnostics.h"

MuxScheduler::MuxScheduler(CVNode& vob, Ticks lead, Ticks start_clock)
    : clock_(start_clock), latest_pending_time_(start_clock), lead_(lead) {
    vob.CreateStreamMuxers(muxers_);
    // Streams without packs are finished from the start; counting them would keep the scheduler
    // from ever being done.
    active_count_ = muxers_.All().size() - std::ranges::count_if(muxers_.All(), &StreamMuxer::IsFinished);

    const StreamMuxer* nav = muxers_.PendingNAV();
    SetMuxRate(nav ? nav->CurrentPack().GetVOBU().GetMuxRate() : kMaxMuxRate);
}

MuxScheduler::Selection MuxScheduler::SelectNext(std::optional<TrackKey> urgent) {
    if (const StreamMuxer* relief = urgent ? FindRelief(*urgent) : nullptr) return {relief->GetKey(), true};
    return {SelectInTurn().GetKey(), false};
}

const StreamMuxer* MuxScheduler::FindRelief(TrackKey urgent) {
    const StreamMuxer* muxer = FindMuxer(urgent);
    // A chain longer than the table is a circle, which the selection in turn will report.
    for (std::size_t links = 0; muxer && links < muxers_.All().size(); ++links) {
        // Follows the chain of waiting streams to one that can go now. A stream that waits for
        // none in particular ends the search without relief.
        const auto [ready, waits_for] = muxers_.IsReady(*muxer);
        if (ready) return muxer->GetDeadline() > GetNextSlot() ? muxer : nullptr;
        muxer = waits_for;
    }
    return nullptr;
}

// Of the streams that could take the next slot, the one whose buffer fills soonest; without any, the one that
// leaves the smallest gap.
const StreamMuxer& MuxScheduler::SelectInTurn() {
    const StreamMuxer* latest = nullptr;
    const StreamMuxer* due = nullptr;
    latest_pending_time_ = 0;
    for (const StreamMuxer& muxer : muxers_.All()) {
        if (muxer.IsFinished()) continue;
        // Precedes the readiness check, so that a blocked stream also counts towards how far the
        // trial must run.
        latest_pending_time_ = std::max(latest_pending_time_, muxer.GetCurrentAUTime());
        if (!muxers_.IsReady(muxer).ready) continue;

        // With the next slot at 1000 and deadlines of 900 and 950, neither stream can fill the
        // slot; 950 is taken, which leaves a gap of 50.
        if (muxer.GetDeadline() < GetNextSlot()) {
            if (!latest || muxer.GetDeadline() > latest->GetDeadline()) latest = &muxer;
        } else if (!due || muxer.GetFillDeadline() > due->GetFillDeadline()) {
            due = &muxer;
        }
    }
    if (!due && !latest) ReportDeadlock();
    return due ? *due : *latest;
}

void MuxScheduler::ReportDeadlock() const {
    std::ostringstream listing;
    listing << msg::kMuxersDeadlocked.text << "  Pending packs:\n";
    for (const StreamMuxer& muxer : muxers_.All()) {
        if (!muxer.IsFinished()) DumpPack(listing, muxer.CurrentPack());
    }
    platform::WriteDiagnostic(listing.view());
    QK_X::Throw(msg::kMuxersDeadlocked);
}

std::optional<TrackKey> MuxScheduler::EmitNext(bool record, TrackKey key) {
    StreamMuxer& muxer = *FindMuxer(key);
    clock_ = std::min(GetNextSlot(), muxer.GetDeadline());

    // The first pack's SCR becomes the VOB's time 0, which must leave every time stamp whole.
    const bool opens_vob = active_count_ == 1 && muxer.CurrentPack().IsFirstPackOfList();
    // With one stream left, at its first pack, no emission follows, so moving the clock further
    // down disturbs no other pack.
    if (opens_vob) clock_ = RoundDownToMultiple(std::min(clock_, -lead_), kTicksPer90kHz);

    const std::optional<TrackKey> overrun = muxer.EmitPack(clock_, record) ? key : FindOverflow();
    if (muxer.IsFinished()) --active_count_;

    ilvu_boundary_ = false;
    if (key.type == TrackType::NAV) PassNAVPack(muxer);
    return overrun;
}

std::optional<TrackKey> MuxScheduler::FindOverflow() {
    for (StreamMuxer& muxer : muxers_.All()) {
        if (muxer.Overflows(clock_)) return muxer.GetKey();
    }
    return std::nullopt;
}

void MuxScheduler::PassNAVPack(const StreamMuxer& nav) {
    ilvu_boundary_ = nav.IsStopReached();
    if (ilvu_boundary_) std::ranges::for_each(muxers_.All(), &StreamMuxer::ClearStopReached);
    // Unless the stream has finished, EmitPack has already stepped back, so this is the rate of
    // the preceding VOBU, whose packs are emitted next.
    SetMuxRate(nav.CurrentPack().GetVOBU().GetMuxRate());
}

bool MuxScheduler::IsAtILVUStart() const {
    const StreamMuxer* nav = muxers_.PendingNAV();
    return nav && nav->CurrentPack().GetVOBU().IsILVUStart();
}

void MuxScheduler::SetMuxRate(double rate) {
    if (rate == mux_rate_) return;
    mux_rate_ = rate;
    pack_duration_ = TransferTime(kSectorSize, rate);
    for (StreamMuxer& muxer : muxers_.All()) muxer.SetMuxRate(rate);
}

std::optional<TrackKey> LookAheadMuxScheduler::Step() {
    const MuxScheduler::Selection next = committing_.SelectNext(trial_overrun_);
    if (const auto overrun = committing_.EmitNext(true, next.key)) return overrun;

    if (next.forced) {
        // A forced choice departs from the one the trial made, so the trial's state no longer
        // applies. After a choice in turn it does, and the trial can run on.
        trial_ = committing_;
        trial_overrun_.reset();
    }
    RunTrial();
    return std::nullopt;
}

// Far enough to have sent everything that is decoded after the committing scheduler's next slot.
void LookAheadMuxScheduler::RunTrial() {
    while (!trial_.IsDone() && !trial_overrun_ &&
           trial_.GetLatestPendingTime() >= committing_.GetNextSlot()) {
        // Nothing is recorded here, because the copies write to the same pack lists.
        trial_overrun_ = trial_.Step(false);
    }
}
