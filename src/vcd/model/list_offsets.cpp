/*
 * Resets the lists of the disc description, links a selection list's timeout to another list, and
 * finds lists by program chain and entry number. The lookups share one linear search, which
 * answers the first match or nullopt.
 */
#include "vcd/model/list_offsets.h"

namespace vcd_lists {

namespace {

// The member pointer chooses the kind of list, so one loop serves both selection and play lists.
template <class List, class Match>
std::optional<List> Find(const SVCDEditor& svcd, std::uint32_t count,
                         List (SVCDEditor::*get)(std::uint32_t) const, Match match) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const List list = (svcd.*get)(i);
        if (match(list)) return list;
    }
    return std::nullopt;
}

}  // namespace

void ListOffsetTable::Start() {
    svcd_.ClearSelectLists();
    svcd_.ClearPlayLists();
    svcd_.GetListIDArray().Clear();
    // The placeholder takes the first place in the cleared array, so lists added later are
    // numbered after it.
    const ListIDEditor placeholder = svcd_.AddListID();
    placeholder.SetListIDOffset(0);
    placeholder.SetListIDOffsetX(0);
}

void LinkTimeout(const SVCDSelectListEditor& list, ListOffset to, std::uint32_t pgc) {
    // Both offsets name the same target and have to change together.
    list.SetTimeoutListOffset(to.psd);
    list.SetTimeoutListOffsetX(to.x);
    list.SetTimeoutPGCIndex(pgc);
}

// Ignores the entry number, so a chain with several lists answers its first.
std::optional<SVCDSelectListEditor> FindSelectList(const SVCDEditor& svcd, std::uint32_t pgc_index) {
    return Find(svcd, svcd.GetSelectListCount(), &SVCDEditor::GetSelectList,
                [&](const SVCDSelectListEditor& list) { return list.GetThisPGCIndex() == pgc_index; });
}

std::optional<SVCDSelectListEditor> FindSelectList(const SVCDEditor& svcd, std::uint32_t pgc_index,
                                                   std::uint32_t k) {
    return Find(svcd, svcd.GetSelectListCount(), &SVCDEditor::GetSelectList,
                [&](const SVCDSelectListEditor& list) {
                    return list.GetThisPGCIndex() == pgc_index && list.GetThisEntryNumber() == k;
                });
}

std::optional<SVCDPlayListEditor> FindPlayList(const SVCDEditor& svcd, std::uint32_t pgc_index,
                                               std::uint32_t k) {
    return Find(svcd, svcd.GetPlayListCount(), &SVCDEditor::GetPlayList, [&](const SVCDPlayListEditor& list) {
        return list.GetThisPGCIndex() == pgc_index && list.GetThisEntryNumber() == k;
    });
}

}  // namespace vcd_lists
