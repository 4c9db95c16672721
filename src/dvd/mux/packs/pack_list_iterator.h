#pragma once

#include <cstdint>
#include <iosfwd>

#include "dvd/mux/packs/chunk_plan.h"
#include "dvd/mux/packs/pack_list.h"

/// A cursor on one pack of a finished list. It lays the pack out only when asked to.
class PackListIterator {
public:
    /// Both stop at their end of the list.
    void Next();
    void Prev();

    const PackList& GetList() const { return *list_; }
    TrackKey GetKey() const { return list_->GetKey(); }
    std::uint32_t GetIndex() const { return index_; }
    bool IsFirstPackOfList() const { return index_ == 0; }
    bool IsLastPackOfList() const { return index_ + 1 == list_->GetPackCount(); }
    bool AtEnd() const { return index_ == list_->GetPackCount(); }

    /// The pack's first stream byte.
    const AUPosition& GetPosition() const { return position_; }
    std::uint32_t GetPayloadBytes() const { return *payload_; }
    CVobuNode& GetVOBU() const { return **vobu_; }
    Ticks GetSCR() const { return list_->GetSCR(index_); }

    /// Valid until the iterator moves.
    const ChunkPlan& Plan() const {
        if (!planned_) BuildPlan();
        return plan_;
    }

    // Of a NAV pack.
    HLIKind GetHighlightKind() const { return position_.GetAU().GetHLIKind(); }
    Ticks GetHighlightPTS() const { return position_.GetAU().GetHLIPTS(); }
    Ticks GetHighlightDuration() const { return position_.GetAU().GetHLIDuration(); }

private:
    friend class PackList;

    PackListIterator(const PackList& list, bool at_end);
    void BuildPlan() const;

    const PackList* list_;
    std::uint32_t index_;
    AUPosition position_;
    RunLengthList<std::uint32_t>::Cursor payload_;
    RunLengthList<CVobuNode*>::Cursor vobu_;
    mutable ChunkPlan plan_;
    mutable bool planned_ = false;
};

/// Lists the pack and its chunks.
void DumpPack(std::ostream& out, const PackListIterator& pack);
