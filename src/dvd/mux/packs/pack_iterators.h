#pragma once

#include <cstdint>
#include <vector>

#include "dvd/mux/packs/pack_list_iterator.h"

class CBlockNode;
class CVOBSNode;

/// What the iterators over multiplexed packs share. Each walks in disc order, is a plain value and must not
/// outlive the plan:
///
///     for (TitlePackIterator packs(vobs); !packs.AtEnd(); ++packs) Write(packs.CurrentPack());
class ProgramStreamPackIterator {
public:
    /// Counts from 0 over everything that the iterator walks.
    std::uint32_t GetIndex() const { return index_; }
    std::uint32_t GetTotal() const { return total_; }
    bool AtEnd() const { return index_ == total_; }

protected:
    std::uint32_t index_ = 0;
    std::uint32_t total_ = 0;
};

/// The packs of one VOB, by rising SCR.
class VOBPackIterator : public ProgramStreamPackIterator {
public:
    explicit VOBPackIterator(const PackListMap& lists);

    VOBPackIterator& operator++();
    const PackListIterator& CurrentPack() const { return tracks_[current_]; }
    /// Where that stream stands; null when the VOB has none.
    const PackListIterator* FindTrack(TrackKey key) const;

private:
    void SelectEarliest();

    std::vector<PackListIterator> tracks_;
    std::size_t current_ = 0;
};

/// The packs of one block: an interleaved unit of each VOB in turn.
class BlockPackIterator : public ProgramStreamPackIterator {
public:
    explicit BlockPackIterator(const CBlockNode& block);

    BlockPackIterator& operator++();
    const VOBPackIterator& CurrentVOBIterator() const { return vobs_[current_]; }
    const PackListIterator& CurrentPack() const { return CurrentVOBIterator().CurrentPack(); }
    const PackListIterator* FindTrack(TrackKey key) const { return CurrentVOBIterator().FindTrack(key); }

private:
    bool AtUnitEnd() const;
    void MoveToNextVOB();

    std::vector<VOBPackIterator> vobs_;
    std::size_t current_ = 0;
    std::uint32_t round_ = 0;
};

/// The packs of a VOB set, block after block. The index is the pack's sector within the set.
class TitlePackIterator : public ProgramStreamPackIterator {
public:
    explicit TitlePackIterator(const CVOBSNode& vobs);

    TitlePackIterator& operator++();
    const BlockPackIterator& CurrentBlockIterator() const { return blocks_[current_]; }
    const VOBPackIterator& CurrentVOBIterator() const { return CurrentBlockIterator().CurrentVOBIterator(); }
    const PackListIterator& CurrentPack() const { return CurrentBlockIterator().CurrentPack(); }
    const PackListIterator* FindTrack(TrackKey key) const { return CurrentBlockIterator().FindTrack(key); }
    /// Whether the current pack is the last of its stream in its VOB.
    bool AtLastPack() const { return CurrentPack().IsLastPackOfList(); }

private:
    std::vector<BlockPackIterator> blocks_;
    std::size_t current_ = 0;
};
