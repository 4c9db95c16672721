#include "model/project/dvdstructures/search_pointer_order.h"

#include "core/tree/av_tree.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

// Neither rule is a strict weak order, so the outcome depends on which pairs are compared. The searches are
// spelt out here because the numbers on a disc must not vary with the standard library's algorithms.

namespace {

std::string GroupOf(const PGCEditor& pgc) { return pgc.IsValid() ? pgc.GetParentalGroupIDReference() : ""; }

/// By name, with the program chains of no group last.
bool GroupGoesBefore(const std::string& a, const std::string& b) {
    return !a.empty() && (b.empty() || a < b);
}

struct MenuRule {
    bool operator()(const SRPEditor& a, const SRPEditor& b) const {
        const PGCEditor pgc_a = a.GetPGC(pgcs);
        const PGCEditor pgc_b = b.GetPGC(pgcs);
        const bool same_group = GroupOf(pgc_a) == GroupOf(pgc_b);
        const bool a_leads = same_group ? pgc_a.GetEntry() : IsInGroupOfMenu(a, pgc_a);
        const bool b_leads = same_group ? pgc_b.GetEntry() : IsInGroupOfMenu(b, pgc_b);

        if (a_leads != b_leads) return a_leads;
        if (a_leads) return a.GetMenuID() < b.GetMenuID();
        return same_group ? a.Index() < b.Index() : GroupGoesBefore(GroupOf(pgc_a), GroupOf(pgc_b));
    }

    bool IsInGroupOfMenu(const SRPEditor& srp, const PGCEditor& pgc) const {
        return pgc.GetEntry() || GroupOf(pgc) == GroupOf(array.FindEntryPGC(srp.GetMenuID(), pgcs));
    }

    const MenuSRPArray& array;
    const PGCArray& pgcs;
};

struct TitleRule {
    bool operator()(const SRPEditor& a, const SRPEditor& b) const {
        const PGCEditor pgc_a = a.GetPGC(pgcs);
        const PGCEditor pgc_b = b.GetPGC(pgcs);
        const std::uint32_t title_a = TitleNumber(pgc_a);
        const std::uint32_t title_b = TitleNumber(pgc_b);
        if (title_a != title_b) return title_a < title_b;
        if (pgc_a.GetEntry() != pgc_b.GetEntry()) return pgc_a.GetEntry();

        const std::string group_a = GroupOf(pgc_a);
        const std::string group_b = GroupOf(pgc_b);
        if (group_a == group_b) return a.Index() < b.Index();
        const std::string entry_group = GroupOf(array.FindEntryPGC(pgc_a.GetTtIDReference(), pgcs));
        if (!entry_group.empty() && (group_a == entry_group || group_b == entry_group))
            return group_a == entry_group;
        return GroupGoesBefore(group_a, group_b);
    }

    std::uint32_t TitleNumber(const PGCEditor& pgc) const {
        return root.GetVTSTitleNumber(pgc.GetVTSRef(), pgc.GetTtIDReference());
    }

    const TitleSRPArray& array;
    const ZREditor& root;
    const PGCArray pgcs = root.GetPGCArray();
};

/// The first position from `first` on whose search pointer does not go before `srp`.
std::uint32_t LowerBound(const SRPArray& array, std::uint32_t first, const SRPEditor& srp,
                         const auto& goes_before) {
    for (std::uint32_t count = array.Size() - first; count > 0;) {
        const std::uint32_t half = count / 2;
        if (goes_before(array.Get(first + half), srp)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

/// Moves `srp` before the element at `position`, and returns its new index.
std::uint32_t MoveBefore(const SRPArray& array, const SRPEditor& srp, std::uint32_t position) {
    const std::uint32_t index = srp.Index();
    if (position != index && position != index + 1) array.Move(index, position);
    return srp.Index();
}

SRPEditor InsertSorted(const SRPArray& array, MenuIDs menu, const std::string& pgc_name,
                       const auto& goes_before) {
    AVTree scratch;
    const SRPEditor model(EditorEmbryo::ForRoot(&scratch));
    model.SetBPIDReference(pgc_name);
    model.SetMenuID(menu);
    return array.InsertCopy(LowerBound(array, 0, model, goes_before), model);
}

void SelectionSort(const SRPArray& array, const auto& goes_before) {
    for (std::uint32_t position = 0; position + 1 < array.Size(); ++position) {
        SRPEditor least = array.Get(position);
        for (std::uint32_t i = position + 1; i < array.Size(); ++i) {
            if (goes_before(array.Get(i), least)) least = array.Get(i);
        }
        MoveBefore(array, least, position);
    }
}

}  // namespace

SRPEditor InsertMenuSRPSorted(const MenuSRPArray& array, MenuIDs menu, const std::string& pgc_name,
                              const PGCArray& pgcs) {
    return InsertSorted(array, menu, pgc_name, MenuRule{array, pgcs});
}

SRPEditor InsertTitleSRPSorted(const TitleSRPArray& array, const std::string& pgc_name,
                               const ZREditor& root) {
    return InsertSorted(array, MenuIDs::None, pgc_name, TitleRule{array, root});
}

std::uint32_t ResortMenuSRP(const MenuSRPArray& array, const SRPEditor& srp, const PGCArray& pgcs) {
    srp.ThrowIfNotValid();
    MoveBefore(array, srp, 0);
    return MoveBefore(array, srp, LowerBound(array, 1, srp, MenuRule{array, pgcs}));
}

std::uint32_t ResortTitleSRP(const TitleSRPArray& array, const SRPEditor& srp, const ZREditor& root) {
    srp.ThrowIfNotValid();
    const TitleRule goes_before{array, root};
    for (const SRPEditor& other : array) {
        if (other != srp && goes_before(srp, other)) return MoveBefore(array, srp, other.Index());
    }
    return MoveBefore(array, srp, array.Size());
}

void SortMenuSRPs(const MenuSRPArray& array, const PGCArray& pgcs) {
    SelectionSort(array, MenuRule{array, pgcs});
}

void SortTitleSRPs(const TitleSRPArray& array, const ZREditor& root) {
    SelectionSort(array, TitleRule{array, root});
}
