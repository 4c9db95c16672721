#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "dvd/mux/access_units/au_list.h"
#include "dvd/mux/packs/run_length_list.h"

class CVNode;
class CVobuNode;
class PackList;
class PackListIterator;
struct StreamFormat;

/// The pack lists of one VOB.
using PackListMap = std::map<TrackKey, PackList>;

/// The packs that carry one stream of a VOB: how many stream bytes each holds, its VOBU and its SCR.
class PackList {
public:
    struct Pack {
        std::uint32_t payload = 0;
        CVobuNode* vobu = nullptr;
    };

    /// Throws for a type of stream that is never cut into packs.
    PackList(const AUList& units, CVNode& vob, std::uint32_t stream_number);

    /// Copying and cloning throw once there are packs: lists are large, and copying one is a mistake.
    PackList(const PackList& other);
    std::unique_ptr<PackList> Clone() const { return std::make_unique<PackList>(*this); }

    /// Returns the list that `map` holds under the key of the empty `list`: an earlier one if there is one.
    static PackList& Register(PackListMap& map, const PackList& list);

    TrackKey GetKey() const { return {units_.GetType(), stream_number_}; }
    const AUList& GetAUList() const { return units_; }
    const StreamFormat& GetFormat() const { return format_; }
    CVNode& GetVOB() const { return vob_; }
    std::uint32_t GetPackCount() const { return pack_count_; }

    /// Whether the packs' VOBUs say in which cell each must lie on the disc, so that a stream is cut where a
    /// cell starts.
    bool IsBoundToCells() const { return bound_to_cells_; }
    void BindToCells() { bound_to_cells_ = true; }

    void Append(const Pack& pack);
    Pack PopBack();

    PackListIterator Begin() const;
    PackListIterator End() const;

    /// Never shrinks the table.
    void ResizeSCRs(std::uint32_t count);
    /// SCRs are absolute: they move with the time origin of the access units.
    Ticks GetSCR(std::uint32_t index) const { return scrs_.at(index) + units_.GetTimeOrigin(); }
    void SetSCR(std::uint32_t index, Ticks scr) { scrs_.at(index) = scr - units_.GetTimeOrigin(); }
    /// Makes every SCR 0, which stands for "not scheduled".
    void ResetSCRs();

private:
    friend class PackListIterator;

    const AUList& units_;
    const StreamFormat& format_;
    CVNode& vob_;
    std::uint32_t stream_number_;
    std::uint32_t pack_count_ = 0;
    bool bound_to_cells_ = false;
    RunLengthList<std::uint32_t> payloads_;
    RunLengthList<CVobuNode*> vobus_;
    std::vector<Ticks> scrs_;
};
