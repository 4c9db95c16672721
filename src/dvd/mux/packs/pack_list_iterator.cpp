/*
 * Walks a pack list by moving an index, a byte position and two run-length cursors in step, since
 * the list holds sizes and no offsets. The byte layout is built on the first call of Plan after a
 * move and kept until the next one. The dump functions print a pack from that layout.
 */
#include "dvd/mux/packs/pack_list_iterator.h"

#include <ostream>

#include "dvd/plan/vobu_node.h"

namespace {

// The names stand in the order of ChunkKind, whose value is the index.
constexpr const char* kChunkNames[] = {"Header",  "Stuffing",          "Private Header",
                                       "AU Data", "Sequence End Code", "PES Padding"};

void DumpChunk(std::ostream& out, const Chunk& chunk, const AUList& units) {
    if (chunk.kind != ChunkKind::AUData) {
        out << kChunkNames[static_cast<std::size_t>(chunk.kind)] << "; size =  " << chunk.size;
        return;
    }
    const AUIterator au = units.At(chunk.au_index);
    out << "AU #" << chunk.au_index << "; size =  " << chunk.size << "; PTS = " << au.GetPTS()
        << "; DTS = " << au.GetDTS() << "; Duration = " << au.GetDuration();
}

}  // namespace

PackListIterator::PackListIterator(const PackList& list, bool at_end)
    : list_(&list),
      index_(at_end ? list.GetPackCount() : 0),
      position_(at_end ? list.GetAUList().End() : list.GetAUList().Begin()),
      payload_(at_end ? list.payloads_.End() : list.payloads_.Begin()),
      vobu_(at_end ? list.vobus_.End() : list.vobus_.Begin()),
      plan_(list.GetFormat()) {}

void PackListIterator::Next() {
    if (AtEnd()) return;
    ++index_;
    // The size of the pack being left moves the position, so this comes before payload_ steps on.
    position_.Advance(*payload_);
    payload_.Next();
    vobu_.Next();
    planned_ = false;
}

void PackListIterator::Prev() {
    if (index_ == 0) return;
    --index_;
    payload_.Prev();
    vobu_.Prev();
    // Here payload_ has to step back first: with packs of 2000 and 1500 bytes, going from pack 1
    // to pack 0 retreats by 2000.
    position_.Retreat(*payload_);
    planned_ = false;
}

void PackListIterator::BuildPlan() const {
    plan_.Build(GetVOBU(), position_, GetPayloadBytes());
    planned_ = true;
}

void DumpPack(std::ostream& out, const PackListIterator& pack) {
    const ChunkPlan& plan = pack.Plan();
    out << pack.GetKey() << " PACK " << pack.GetIndex() << "; VOBU Start = " << pack.GetVOBU().GetStartTime()
        << "; SCR = " << pack.GetSCR();
    // The stamps are printed in 90 kHz units, while the SCR above and the units' times below stay
    // in Ticks.
    if (plan.HasPTS()) out << "; PTS = " << plan.GetStartTime() / kTicksPer90kHz;
    if (plan.HasDTS()) out << "; DTS = " << plan.GetTime() / kTicksPer90kHz;
    out << '\n';

    int index = 0;
    for (const Chunk& chunk : plan.GetChunks()) {
        out << "   Chunk #" << index++ << "; ";
        DumpChunk(out, chunk, pack.GetList().GetAUList());
        out << '\n';
    }
}
