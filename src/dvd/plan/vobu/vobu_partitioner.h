#pragma once

#include <cstdint>
#include <vector>

#include "core/util/clock_ticks.h"

/// A GOP, or a stretch without video that stands in for one; after grouping, a VOBU.
struct GOPInfo {
    Ticks time = 0;
    Ticks duration = 0;
    Ticks video_duration = 0;
    bool has_video = false;  ///< At its start.
};

/// The steps of the partitioner's search, a byte each. A step puts one GOP into the open VOBU or into a new
/// one, and links back to the step that placed the GOP before.
class VobuPartionerMemory {
public:
    using Node = std::uint32_t;

    /// Throws `std::runtime_error` when the store is full.
    Node Add(Node predecessor, bool begins_vobu);
    void Clear() { nodes_.clear(); }

    Node GetPredecessor(Node node) const { return node - (nodes_[node] & ~kBeginsVOBU); }
    bool BeginsVOBU(Node node) const { return (nodes_[node] & kBeginsVOBU) != 0; }

private:
    static constexpr std::uint8_t kBeginsVOBU = 0x80;
    static constexpr std::size_t kCapacity = 32 * 1024 * 1024;

    std::vector<std::uint8_t> nodes_;
};

/// Groups the GOPs of a cell into VOBUs of 0.4 to 1 s; the cell's last may have 1.2 s. Video that follows a
/// stretch without any begins a VOBU.
///
/// Filling each VOBU in turn could leave too little for the last, so a few groupings are followed side by
/// side, in order of preference, and the first that ends well is taken.
class VobuPartitioner {
public:
    enum class Preference { SmallVOBUs, LargeVOBUs };

    /// Long VOBUs, which are outside the standard, may last five times as long.
    explicit VobuPartitioner(bool long_vobus);

    /// Starts over. `end_of_cell` tells whether the last GOP will be that of a cell.
    void Reset(bool end_of_cell, Preference preference);
    /// In presentation order. Throws for a GOP that no VOBU can take.
    void AddGOP(Ticks time, Ticks duration, bool has_video, bool last);
    /// Chooses a grouping, and merges the GOP list to one entry for each VOBU.
    void Freeze();

    /// 0 unless `Freeze` has found a grouping.
    std::uint32_t GetVOBUCount() const { return vobu_count_; }
    const std::vector<GOPInfo>& GetGOPList() const { return gops_; }

private:
    /// One way to group the GOPs so far.
    struct Candidate {
        VobuPartionerMemory::Node node = 0;  ///< The step that placed the latest GOP.
        Ticks open_duration = 0;             ///< Of the VOBU that holds it.
    };

    bool PlaceGOP(Ticks duration, Ticks limit, bool must_begin_vobu);
    const Candidate* Choose() const;
    void MergeGOPs(VobuPartionerMemory::Node last_step);

    const Ticks longest_;
    const Ticks longest_at_cell_end_;
    bool end_of_cell_ = false;
    Preference preference_ = Preference::LargeVOBUs;

    std::vector<GOPInfo> gops_;
    VobuPartionerMemory steps_;
    std::vector<Candidate> candidates_;
    std::vector<Candidate> successors_;
    std::uint32_t vobu_count_ = 0;
};
