/*
 * Merges the pack lists of a VOB set into disc order at three levels. A title step moves its
 * current block, which moves its current VOB, which advances one stream and picks the earliest
 * pack anew. Each level adds up its total when it is made and ends when the index reaches it, so
 * the lists and their SCRs must be final by then.
 */
#include "dvd/mux/packs/pack_iterators.h"

#include <algorithm>
#include <limits>

#include "dvd/plan/vobs_node.h"

VOBPackIterator::VOBPackIterator(const PackListMap& lists) {
    for (const auto& [key, list] : lists) {
        tracks_.push_back(list.Begin());
        total_ += list.GetPackCount();
    }
    SelectEarliest();
}

VOBPackIterator& VOBPackIterator::operator++() {
    if (AtEnd()) return *this;
    ++index_;
    tracks_[current_].Next();
    SelectEarliest();
    return *this;
}

const PackListIterator* VOBPackIterator::FindTrack(TrackKey key) const {
    const auto found = std::ranges::find(tracks_, key, &PackListIterator::GetKey);
    return found != tracks_.end() ? &*found : nullptr;
}

void VOBPackIterator::SelectEarliest() {
    Ticks earliest = std::numeric_limits<Ticks>::max();
    for (std::size_t track = 0; track < tracks_.size(); ++track) {
        // On equal SCRs the later track in key order wins, since only a greater SCR is passed
        // over.
        if (tracks_[track].AtEnd() || tracks_[track].GetSCR() > earliest) continue;
        earliest = tracks_[track].GetSCR();
        current_ = track;
    }
}

BlockPackIterator::BlockPackIterator(const CBlockNode& block) {
    for (const CVNode& vob : block.GetVNodes()) {
        VOBPackIterator packs(vob.GetPackLists());
        total_ += packs.GetTotal();
        if (!packs.AtEnd()) vobs_.push_back(std::move(packs));
    }
}

BlockPackIterator& BlockPackIterator::operator++() {
    if (AtEnd()) return *this;
    ++index_;
    ++vobs_[current_];
    // The end test comes first, because MoveToNextVOB would circle forever once every VOB is used
    // up.
    if (!AtEnd() && AtUnitEnd()) MoveToNextVOB();
    return *this;
}

bool BlockPackIterator::AtUnitEnd() const {
    if (CurrentVOBIterator().AtEnd()) return true;
    const PackListIterator& pack = CurrentPack();
    return pack.GetKey().type == TrackType::NAV && pack.GetVOBU().GetILVUNum() != round_;
}

void BlockPackIterator::MoveToNextVOB() {
    do {
        current_ = (current_ + 1) % vobs_.size();
        // The round rises even if VOB 0 has ended, so that it keeps step with the unit numbers of
        // longer VOBs.
        if (current_ == 0) ++round_;
    } while (CurrentVOBIterator().AtEnd());
}

TitlePackIterator::TitlePackIterator(const CVOBSNode& vobs) {
    for (const CBlockNode& block : vobs.GetBlockNodes()) {
        BlockPackIterator packs(block);
        total_ += packs.GetTotal();
        if (!packs.AtEnd()) blocks_.push_back(std::move(packs));
    }
}

TitlePackIterator& TitlePackIterator::operator++() {
    if (AtEnd()) return *this;
    ++index_;
    // One step is enough, as blocks without packs were left out.
    if ((++blocks_[current_]).AtEnd() && !AtEnd()) ++current_;
    return *this;
}
