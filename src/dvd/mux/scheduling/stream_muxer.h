#pragma once

#include <array>
#include <cstdint>

#include "dvd/mux/scheduling/buffer_verifier.h"
#include "dvd/plan/program_stream_entry.h"

/// Hands the packs of one stream to the scheduler, from the last to the first. It knows how late its current
/// pack may be sent, and what that does to the decoder's buffer. A copy goes its own way, but writes its SCRs
/// to the same list.
class StreamMuxer {
public:
    /// `preceding` is the VOB played seamlessly before, or null. The buffer size is in bytes.
    StreamMuxer(PackList& packs, const CVNode* preceding, std::int32_t buffer_size);

    TrackKey GetKey() const { return key_; }
    /// Whether the stream is the same in every angle of an angle block.
    bool IsCommonToAngles() const { return key_.type != TrackType::Video && key_.type != TrackType::DIVX; }

    bool IsFinished() const { return finished_; }
    /// The next pack to be emitted; pack 0 once finished.
    const PackListIterator& CurrentPack() const { return pack_; }
    /// The latest SCR that still delivers all of the current pack before it is decoded.
    Ticks GetDeadline() const { return deadline_; }
    /// The decoding time of the current pack's last access unit.
    Ticks GetCurrentAUTime() const { return current_au_time_; }
    Ticks GetFillDeadline() const { return verifier_.FillDeadline(); }

    /// Sends the current pack at `scr`, which is stored if `record` is set. Returns whether the buffer
    /// overflowed.
    bool EmitPack(Ticks scr, bool record);
    bool Overflows(Ticks clock) { return verifier_.Overflows(clock); }
    /// Moves the pack emitted last.
    void RecordLastSCR(Ticks scr) { packs_->SetSCR(pack_.GetIndex() + (finished_ ? 0 : 1), scr); }

    void SetMuxRate(double rate);

    /// The stop mark is the index of the stream's first pack in the interleaved unit being multiplexed.
    std::uint32_t GetStopMark() const { return stop_mark_; }
    void SetStopMark(std::uint32_t index);
    /// Whether the stream has emitted all of its packs of that unit.
    bool IsStopReached() const { return stop_reached_; }
    void ClearStopReached() { stop_reached_ = false; }

private:
    static constexpr std::size_t kSubpictureBurst = 10;

    void ComputeDeadline();

    PackList* packs_;
    TrackKey key_;
    PackListIterator pack_;
    BufferVerifier verifier_;
    double mux_rate_ = kMaxMuxRate;
    Ticks deadline_ = 0;
    Ticks current_au_time_ = 0;
    std::int32_t payload_ = 0;
    std::int32_t payload_offset_ = 0;
    std::uint32_t stop_mark_ = 0;
    bool stop_reached_ = false;
    bool finished_;
    std::array<Ticks, kSubpictureBurst> recent_scrs_{};  ///< By pack index, modulo its size.
};
