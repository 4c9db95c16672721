#pragma once

#include <optional>

#include "dvd/mux/scheduling/stream_muxer_table.h"

/// Gives the packs of one VOB their SCRs, from the last to the first, each as late as its deadline and the
/// packs after it allow. A copy is independent, and can try out what lies ahead.
class MuxScheduler {
public:
    struct Selection {
        TrackKey key;
        bool forced = false;  ///< Chosen out of turn, to relieve an urgent stream.
    };

    /// The VOB's first pack is sent at least `lead` before time 0.
    MuxScheduler(CVNode& vob, Ticks lead, Ticks start_clock);

    bool IsDone() const { return active_count_ == 0; }

    /// Chooses the stream whose pack comes next, which is `urgent`, or the stream it waits for, if that can
    /// go without leaving a gap. Throws when the streams all wait for one another. Not to be called once
    /// done.
    Selection SelectNext(std::optional<TrackKey> urgent = {});

    /// Emits the current pack of a stream, storing its SCR if `record` is set. Returns a stream whose buffer
    /// has overflowed, if there is one.
    std::optional<TrackKey> EmitNext(bool record, TrackKey key);

    std::optional<TrackKey> Step(bool record = true) { return EmitNext(record, SelectNext().key); }

    /// The SCR of the pack emitted last.
    Ticks GetClock() const { return clock_; }
    void SetClock(Ticks clock) { clock_ = clock; }
    /// The latest SCR that the next pack can have.
    Ticks GetNextSlot() const { return clock_ - pack_duration_; }
    /// The latest decoding time among the current packs, as of the last selection; at least 0 from then on.
    Ticks GetLatestPendingTime() const { return latest_pending_time_; }

    /// Whether the current NAV pack opens an interleaved unit.
    bool IsAtILVUStart() const;
    /// Whether the pack emitted last opened an interleaved unit other than the first.
    bool PassedILVUBoundary() const { return ilvu_boundary_; }

    std::span<StreamMuxer> GetMuxers() { return muxers_.All(); }
    StreamMuxer* FindMuxer(TrackKey key) { return muxers_.Find(key); }

private:
    const StreamMuxer* FindRelief(TrackKey urgent);
    const StreamMuxer& SelectInTurn();
    [[noreturn]] void ReportDeadlock() const;
    std::optional<TrackKey> FindOverflow();
    void PassNAVPack(const StreamMuxer& nav);
    void SetMuxRate(double rate);

    StreamMuxerTable muxers_;
    double mux_rate_ = 0;
    Ticks pack_duration_ = 0;
    Ticks clock_;
    Ticks latest_pending_time_;
    Ticks lead_;
    std::size_t active_count_ = 0;
    bool ilvu_boundary_ = false;
};

/// A scheduler for tight material. A trial copy runs ahead; when it overflows a buffer, the committing
/// scheduler serves that stream at its next chance, and the trial starts again from there.
class LookAheadMuxScheduler {
public:
    LookAheadMuxScheduler(CVNode& vob, Ticks lead, Ticks start_clock)
        : committing_(vob, lead, start_clock), trial_(committing_) {}

    bool IsDone() const { return committing_.IsDone(); }
    Ticks GetClock() const { return committing_.GetClock(); }

    /// Emits one pack. Returns a stream whose buffer has overflowed in spite of the trial, if there is one.
    std::optional<TrackKey> Step();

private:
    void RunTrial();

    MuxScheduler committing_;
    MuxScheduler trial_;
    std::optional<TrackKey> trial_overrun_;
};
