/*
 * Decides which stream may emit next by comparing the current packs of the muxers. Each rule names
 * a pending stream that has to go first, or null if none does, and the scheduler follows these
 * names to relieve an urgent stream. The rules for NAV and video, and for video and DIVX, are
 * exact opposites, so that two such streams do not block each other over the same comparison.
 */
#include "dvd/mux/scheduling/stream_muxer_table.h"

#include <algorithm>

#include "dvd/mux/access_units/au_list_map.h"
#include "dvd/plan/cell_node.h"
#include "dvd/plan/vobu_node.h"

// Packs are emitted from last to first, so a stream that waits for another comes before it on the disc.

namespace {

Ticks VOBUStart(const StreamMuxer& muxer) { return muxer.CurrentPack().GetVOBU().GetStartTime(); }

std::uint8_t CellID(const StreamMuxer& muxer) { return muxer.CurrentPack().GetVOBU().GetCellID(); }

bool IsSubpicture(const StreamMuxer& muxer) { return muxer.GetKey().type == TrackType::SPU; }

bool IsBoundToCells(const StreamMuxer& muxer) { return muxer.CurrentPack().GetList().IsBoundToCells(); }

bool OpensCell(const StreamMuxer& nav) {
    const CVobuNode& vobu = nav.CurrentPack().GetVOBU();
    return &vobu == &vobu.GetParent().GetVOBUs().front();
}

StreamMuxerTable::Readiness ReadyUnless(const StreamMuxer* blocker) { return {blocker == nullptr, blocker}; }

}  // namespace

void StreamMuxerTable::Add(StreamMuxer muxer) {
    // Positions are stored rather than pointers, so they survive growth of the vector and hold in
    // a copy of the table as well.
    if (muxer.GetKey() == kNAVTrack) nav_ = muxers_.size();
    if (muxer.GetKey() == kVideoTrack) video_ = muxers_.size();
    if (muxer.GetKey() == kDIVXTrack) divx_ = muxers_.size();
    muxers_.push_back(std::move(muxer));
}

StreamMuxer* StreamMuxerTable::Find(TrackKey key) {
    const auto found = std::ranges::find(muxers_, key, &StreamMuxer::GetKey);
    return found != muxers_.end() ? &*found : nullptr;
}

template <typename Predicate>
const StreamMuxer* StreamMuxerTable::FindPending(Predicate matches) const {
    for (const StreamMuxer& muxer : muxers_) {
        if (!muxer.IsFinished() && matches(muxer)) return &muxer;
    }
    return nullptr;
}

StreamMuxerTable::Readiness StreamMuxerTable::IsReady(const StreamMuxer& muxer) const {
    if (muxer.IsFinished()) return {};
    switch (muxer.GetKey().type) {
        case TrackType::NAV:
            if (!muxer.CurrentPack().IsFirstPackOfList()) return ReadyUnless(BlockerOfNAV(muxer));
            // The VOB's first pack is emitted last, after every other stream has finished. No
            // single stream is named as the blocker, so relief cannot be traced through it.
            return {.ready = !FindPending([&](const StreamMuxer& other) { return &other != &muxer; })};
        case TrackType::Video: return ReadyUnless(BlockerOfVideo(muxer));
        case TrackType::SPU: return ReadyUnless(BlockerOfCell(muxer));
        case TrackType::DIVX: return ReadyUnless(BlockerOfDIVX(muxer));
        default: return ReadyUnless(IsBoundToCells(muxer) ? BlockerOfCell(muxer) : BlockerAtStop(muxer));
    }
}

const StreamMuxer* StreamMuxerTable::BlockerOfNAV(const StreamMuxer& nav) const {
    const StreamMuxer* inside_vobu = FindPending([&](const StreamMuxer& other) {
        // Video or subpictures of this VOBU, or of a later one, must still go. For a NAV pack
        // whose VOBU starts at 500, a video pack in the VOBU at 500 blocks it and one in the VOBU
        // at 300 does not.
        return (other.GetKey() == kVideoTrack || IsSubpicture(other)) && VOBUStart(other) >= VOBUStart(nav);
    });
    if (inside_vobu) return inside_vobu;
    if (OpensCell(nav)) {
        const StreamMuxer* inside_cell = FindPending(
            [&](const StreamMuxer& other) { return IsBoundToCells(other) && CellID(other) >= CellID(nav); });
        if (inside_cell) return inside_cell;
    }
    // Only the NAV pack that opens the interleaved unit waits for the shared streams to reach
    // their stops.
    if (nav.CurrentPack().GetIndex() != nav.GetStopMark()) return nullptr;

    return FindPending([&](const StreamMuxer& other) {
        return &other != &nav && other.IsCommonToAngles() && !other.IsStopReached();
    });
}

const StreamMuxer* StreamMuxerTable::BlockerOfVideo(const StreamMuxer& video) const {
    const StreamMuxer* nav = PendingNAV();
    if (nav && VOBUStart(video) < VOBUStart(*nav)) return nav;

    const StreamMuxer* divx = Pending(divx_);
    // At equal times the video goes first. Once it has stepped from 900 to 800, a DIVX record
    // still at 900 holds it back, and so lands just before its picture on the disc.
    if (divx && divx->GetCurrentAUTime() > video.GetCurrentAUTime()) return divx;

    return video.CurrentPack().IsFirstPackOfList() ? FindPending(IsSubpicture) : nullptr;
}

// Subpictures, and a stream cut where cells start, keep each pack in the cell it was planned for.
const StreamMuxer* StreamMuxerTable::BlockerOfCell(const StreamMuxer& muxer) const {
    const StreamMuxer* nav = PendingNAV();
    // A pack of an earlier cell has to wait until the NAV packs of the later cells are out.
    return nav && CellID(muxer) < CellID(*nav) ? nav : BlockerAtStop(muxer);
}

const StreamMuxer* StreamMuxerTable::BlockerOfDIVX(const StreamMuxer& divx) const {
    const StreamMuxer* video = Pending(video_);
    return video && divx.GetCurrentAUTime() <= video->GetCurrentAUTime() ? video : nullptr;
}

const StreamMuxer* StreamMuxerTable::BlockerAtStop(const StreamMuxer& muxer) const {
    // A stopped stream waits until the NAV muxer passes the unit's boundary, where the scheduler
    // clears the flags. With no NAV pack pending, nothing holds it.
    return muxer.IsStopReached() ? PendingNAV() : nullptr;
}
