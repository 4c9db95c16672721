#pragma once

#include <cstdint>
#include <optional>

#include "model/project/svcd/svcd_editor.h"
#include "vcd/model/csvcd_formatter.h"

// Where the lists of a play sequence lie and how they lead to one another. Offsets count units of 8 bytes
// from the start of PSD and of PSD_X, as the players read them; a Super Video CD has no PSD_X and leaves its
// offsets there at 0.
namespace vcd_lists {

inline constexpr std::uint32_t kNone = CSVCDFormatter::kNoPGC;

/// Where one list lies in the two play sequences.
struct ListOffset {
    std::uint32_t psd = 0;
    std::uint32_t x = 0;
};

/// Gives each list its identifier and its offsets in the order in which the lists are added, which is the
/// order in which the writer puts them, and keeps the table of identifiers that LOT holds.
class ListOffsetTable {
public:
    explicit ListOffsetTable(const SVCDEditor& svcd) : svcd_(svcd) {}

    /// Empties the lists and the table, whose entry 0 is reserved.
    void Start();

    /// The next identifier and the offsets behind the lists before it, for a list of the program chain at
    /// `pgc_index` that leads nowhere yet.
    template <class List>
    void Open(const List& list, std::uint32_t pgc_index) {
        list.SetListID(++list_id_);
        const ListIDEditor id = svcd_.AddListID();
        id.SetListIDOffset(end_.psd);
        id.SetListIDOffsetX(end_.x);
        list.SetThisPGCIndex(pgc_index);
        list.SetNextPGCIndex(kNone);
        list.SetPrevPGCIndex(kNone);
        list.SetRetPGCIndex(kNone);
        list.SetNextListOffset(kNone);
        list.SetNextListOffsetX(kNone);
        list.SetPrevListOffset(kNone);
        list.SetPrevListOffsetX(kNone);
        list.SetRetListOffset(kNone);
        list.SetRetListOffsetX(kNone);
    }

    /// Moves the end past the list just opened, which takes `psd` and `x` units.
    void Advance(std::uint32_t psd, std::uint32_t x) {
        end_.psd += psd;
        end_.x += x;
    }

    template <class List>
    ListOffset Of(const List& list) const {
        const ListIDEditor id = svcd_.GetListID(list.GetListID());
        return {id.GetListIDOffset(), id.GetListIDOffsetX()};
    }

    /// The units that the lists take so far.
    ListOffset End() const { return end_; }
    std::uint32_t LastListID() const { return list_id_; }

private:
    SVCDEditor svcd_;
    std::uint32_t list_id_ = 0;
    ListOffset end_;
};

// A link names the list that it leads to and the program chain of that list.

template <class List>
void LinkNext(const List& list, ListOffset to, std::uint32_t pgc) {
    list.SetNextListOffset(to.psd);
    list.SetNextListOffsetX(to.x);
    list.SetNextPGCIndex(pgc);
}
template <class List>
void LinkPrev(const List& list, ListOffset to, std::uint32_t pgc) {
    list.SetPrevListOffset(to.psd);
    list.SetPrevListOffsetX(to.x);
    list.SetPrevPGCIndex(pgc);
}
template <class List>
void LinkRet(const List& list, ListOffset to, std::uint32_t pgc) {
    list.SetRetListOffset(to.psd);
    list.SetRetListOffsetX(to.x);
    list.SetRetPGCIndex(pgc);
}
void LinkTimeout(const SVCDSelectListEditor& list, ListOffset to, std::uint32_t pgc);

// Finding the lists of a program chain, by its index in the project and the entry point that a list plays.

std::optional<SVCDSelectListEditor> FindSelectList(const SVCDEditor& svcd, std::uint32_t pgc_index);
std::optional<SVCDSelectListEditor> FindSelectList(const SVCDEditor& svcd, std::uint32_t pgc_index,
                                                   std::uint32_t k);
std::optional<SVCDPlayListEditor> FindPlayList(const SVCDEditor& svcd, std::uint32_t pgc_index,
                                               std::uint32_t k);

}  // namespace vcd_lists
