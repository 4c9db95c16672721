/*
 * Walks one stream's packs from last to first and keeps the deadline of the current one up to
 * date. Each emission charges the pack to the buffer verifier, steps back and computes the next
 * deadline, which also depends on the mux rate and, for subpictures, on SCRs already given.
 */
#include "dvd/mux/scheduling/stream_muxer.h"

#include <algorithm>
#include <limits>

#include "dvd/mux/scheduling/transfer_time.h"
#include "dvd/plan/vobu_node.h"

namespace {

// A pack's SCR is the time of its ninth byte; the buffer keeps that much in reserve.
constexpr std::int32_t kBytesBeforeSCR = 9;

// The least time between a subpicture pack and the tenth after it.
constexpr Ticks kSubpictureBurstTime = 1'316'571;

}  // namespace

StreamMuxer::StreamMuxer(PackList& packs, const CVNode* preceding, std::int32_t buffer_size)
    : packs_(&packs),
      key_(packs.GetKey()),
      pack_(packs.End()),
      verifier_(packs, preceding, buffer_size - packs.GetFormat().allowance - kBytesBeforeSCR),
      finished_(packs.GetPackCount() == 0) {
    pack_.Prev();
    if (!finished_) ComputeDeadline();
}

bool StreamMuxer::EmitPack(Ticks scr, bool record) {
    const std::uint32_t index = pack_.GetIndex();
    const CVobuNode& vobu = pack_.GetVOBU();
    if (record) packs_->SetSCR(index, scr);
    // Kept even when nothing is recorded, because a trial copy needs its own SCRs for the burst
    // limit.
    recent_scrs_[index % kSubpictureBurst] = scr;
    const bool overflow =
        verifier_.AddPack(payload_, packs_->GetFormat().allowance + payload_offset_, scr, mux_rate_);

    finished_ = index == 0;
    pack_.Prev();
    if (!finished_) ComputeDeadline();

    if (key_.type == TrackType::NAV) {
        stop_reached_ = pack_.GetVOBU().GetILVUNum() != vobu.GetILVUNum();
    } else if (index == stop_mark_) {
        stop_reached_ = true;
    }
    return overflow;
}

void StreamMuxer::SetMuxRate(double rate) {
    mux_rate_ = rate;
    if (!finished_) ComputeDeadline();
}

void StreamMuxer::SetStopMark(std::uint32_t index) {
    stop_mark_ = index;
    // The stream may already be past the mark, with no pack of the unit left to emit.
    if (pack_.GetIndex() < index) stop_reached_ = true;
}

void StreamMuxer::ComputeDeadline() {
    const ChunkPlan& plan = pack_.Plan();
    const std::int32_t margin = packs_->GetFormat().allowance + (plan.HasDTS() ? 1 : 0);

    deadline_ = std::numeric_limits<Ticks>::max();
    payload_ = 0;
    std::int32_t offset = 0;
    for (const Chunk& chunk : plan.GetChunks()) {
        const auto size = static_cast<std::int32_t>(chunk.size);
        if (plan.CountsInBuffer(chunk)) {
            if (payload_ == 0) payload_offset_ = offset;
            payload_ += size;
            current_au_time_ = chunk.dts;
            // A chunk must have arrived whole by its DTS, along with all that precedes it. With a
            // margin of 1 and chunks of 500 and 700 bytes, the first needs 501 bytes sent by its
            // DTS and the second 1201.
            deadline_ = std::min(deadline_, chunk.dts - TransferTime(margin + offset + size, mux_rate_));
        }
        offset += size;
    }

    const std::uint32_t index = pack_.GetIndex();
    // Slot 3 still holds the SCR of pack 13 when the deadline of pack 3 is computed. The last ten
    // packs have no tenth after them and are exempt.
    if (key_.type == TrackType::SPU && index + kSubpictureBurst < packs_->GetPackCount()) {
        deadline_ = std::min(deadline_, recent_scrs_[index % kSubpictureBurst] - kSubpictureBurstTime);
    }
}
