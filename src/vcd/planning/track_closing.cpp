#include <algorithm>

#include "core/util/tickler.h"
#include "vcd/planning/pack_planning_run.h"

namespace {

constexpr std::uint32_t kEndCodeSize = 4;

// Padding of the packs that close a stream.
constexpr std::uint16_t kMPEG1ClosingPadding = 2286;
constexpr std::uint16_t kMPEG2ClosingPadding = 2306;

constexpr Ticks kScanPointInterval = kTicksPerSecond / 2;

}  // namespace

/// The track ends with one program end code, after its last packet: in the last pack when its packet
/// has room, else in a pack of its own. A sequence track shorter than a CD track may be is padded first.
std::int32_t SVCDPackPlanner::Run::Finish() {
    std::vector<SVCDPackInfo>& packs = owner_.outputs_.packs;
    if (!mpeg2_ && CanCloseInLastPack() && packs.size() >= ShortestTrackPacks()) {
        CloseInLastPack();
    } else {
        const auto closing = static_cast<std::size_t>(
            mpeg2_ ? std::ranges::count_if(Streams(), &StreamState::closing_pending) : 1);
        while (packs.size() + closing < ShortestTrackPacks()) AppendEmptyPack();
        AppendClosingPacks();
    }
    packs.back().is_last = true;
    owner_.track_.SetNoOfSectors(static_cast<std::uint32_t>(packs.size()));
    WriteScanPoints();
    tickler_.Tickle(1.0);
    return 0;
}

/// The packs that a sequence track needs to last as long as a CD track must; a Video CD's track has its
/// margins besides. Segment play items are no tracks of their own.
std::size_t SVCDPackPlanner::Run::ShortestTrackPacks() const {
    if (segment_item_) return 0;
    return video_cd::kShortestTrack -
           (mpeg2_ ? 0 : video_cd::kVideoCDFrontMargin + video_cd::kVideoCDBackMargin);
}

/// A packet that states its buffer size cannot also be the closing one: the pack's kind says either.
bool SVCDPackPlanner::Run::CanCloseInLastPack() const {
    const std::vector<SVCDPackInfo>& packs = owner_.outputs_.packs;
    return last_data_ && last_data_->index + 1 == packs.size() && !StatesBufferSize(packs.back()) &&
           last_data_->rest >= kEndCodeSize;
}

void SVCDPackPlanner::Run::CloseInLastPack() {
    SVCDPackInfo& last = owner_.outputs_.packs.back();
    last.stuffing_bytes = last_data_->stuffing;
    last.padding_bytes = 0;
    PadRest(last, last_data_->rest - kEndCodeSize);
    last.kind = SVCDPackInfo::Kind::ClosesStream;
}

void SVCDPackPlanner::Run::AppendEmptyPack() {
    SVCDPackInfo empty = NewRecord(Video(0));
    empty.padding_bytes = mpeg2_ ? kMPEG2EmptyPadding : kMPEG1EmptyPadding;
    Append(empty);
    scr_ += pack_time_;
}

/// A Super Video CD closes each stream that asks for it; a Video CD's track closes once.
void SVCDPackPlanner::Run::AppendClosingPacks() {
    for (StreamState& stream : Streams()) {
        if (mpeg2_ ? !stream.closing_pending : &stream != &Video(0)) continue;
        SVCDPackInfo closing = NewRecord(stream);
        closing.kind = SVCDPackInfo::Kind::ClosesStream;
        closing.padding_bytes = mpeg2_ ? kMPEG2ClosingPadding : kMPEG1ClosingPadding;
        Append(closing);
        scr_ += pack_time_;
        stream.closing_pending = false;
    }
}

/// A Super Video CD's sequence track has scan points; a Video CD's tracks and segment items have none.
bool SVCDPackPlanner::Run::HasScanPoints() const { return mpeg2_ && !segment_item_; }

/// Point k is the last time-stamped picture presented no later than k half seconds into the track.
void SVCDPackPlanner::Run::WriteScanPoints() {
    if (!HasScanPoints() || time_stamped_.empty()) return;
    const Ticks first = time_stamped_.front().pts;
    auto picture = time_stamped_.begin();
    for (Ticks time = first; time < presentation_end_; time += kScanPointInterval) {
        while (std::next(picture) != time_stamped_.end() && std::next(picture)->pts <= time) ++picture;
        owner_.outputs_.scan_points.push_back(picture->index);
    }
}
