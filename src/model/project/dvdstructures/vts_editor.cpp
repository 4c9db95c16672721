/*
 * Works out title and chapter numbers from the order of the title search pointers and the links
 * between program chains. Two helpers collect the chains of one title, by its number or by its
 * name, and put them in playing order; chapter counts, numbers and locations are then running sums
 * over those chains. The array of title sets carries title numbers on from one set to the next in
 * the same way. The rest keeps menus, titles and search pointers tidy after edits.
 */
#include "model/project/dvdstructures/vts_editor.h"

#include <algorithm>
#include <set>

#include "core/editors/editor_prototype.h"
#include "model/project/dvdstructures/search_pointer_order.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

const EditorPrototypes<VTSEditor, VTSMEditor, VTSArray> kPrototypes;

/// The program chains from the title's entry program chain up to the next title's, in playing order.
std::vector<PGCEditor> PGCsOfTitleNumber(const TitleSRPArray& listed, std::uint32_t title_number,
                                         const PGCArray& pgcs) {
    std::vector<PGCEditor> chain;
    std::uint32_t current_title = 0;
    for (const SRPEditor& srp : listed) {
        const PGCEditor pgc = srp.GetPGC(pgcs);
        // Each entry program chain opens the next title, and the chains after it belong to that
        // title until another entry follows. With entries at positions 0 and 2, title 1 gets the
        // chains at 0 and 1.
        if (pgc.GetEntry() && ++current_title > title_number) break;
        // Chains listed before the first entry leave the count at 0 and belong to no title, so
        // title number 0 yields an empty list.
        if (current_title > 0 && current_title == title_number) chain.push_back(pgc);
    }
    OrderPGCsByNextLinks(chain);
    return chain;
}

/// The first run of program chains that name the title, in playing order.
std::vector<PGCEditor> PGCsOfTitleName(const TitleSRPArray& listed, const std::string& title_name,
                                       const PGCArray& pgcs) {
    std::vector<PGCEditor> chain;
    for (const SRPEditor& srp : listed) {
        const PGCEditor pgc = srp.GetPGC(pgcs);
        if (pgc.GetTtIDReference() == title_name) {
            chain.push_back(pgc);
        } else if (!chain.empty()) {
            // A later run of the same title is left out, because only neighbours in the list count
            // as one title.
            break;
        }
    }
    OrderPGCsByNextLinks(chain);
    return chain;
}

}  // namespace

void OrderPGCsByNextLinks(std::vector<PGCEditor>& pgcs) {
    for (auto rest = pgcs.begin(); pgcs.end() - rest > 1;) {
        // Everything before `rest` is already placed. The search starts behind it, so a link back
        // to a placed chain finds nothing and a ring of links cannot loop for ever.
        const std::string link = (rest++)->GetNextPGCRef();
        const auto next = std::ranges::find(rest, pgcs.end(), link, &PGCEditor::Name);
        // Moves the linked chain to the front of the rest and keeps the others in their order: if
        // A links to C, the list A, B, C becomes A, C, B, and C's own link is followed next.
        if (next != pgcs.end()) std::rotate(rest, next, next + 1);
    }
}

LUEditor VTSEditor::FindMenuLU(LanguageCode language, bool add) const {
    const LUEditor unit = GetLUArray().FindLU(language, add);
    GetMenuStreamAttributes().GetSubpicture().EnsureStreamCount(1);
    return unit;
}

void VTSEditor::RemoveEmptyMenuLUs() const {
    GetLUArray().RemoveEmptyLUs();
    // `FindMenuLU` declares the stream again when it is next called.
    if (GetMenuLUCount() == 0) GetMenuStreamAttributes().GetSubpicture().SetStreamCount(0);
}

void VTSEditor::RemoveUnusedTTs(const PGCArray& pgcs) const {
    std::set<std::string> used;
    for (const SRPEditor& srp : FindTitleSRPArray()) used.insert(srp.GetPGC(pgcs).GetTtIDReference());

    const TTArray titles = FindTTArray();
    // Runs from the end, since a deletion shifts the titles behind it. The test comes before the
    // decrement takes effect, so an empty array is left alone and index 0 is still visited.
    for (std::uint32_t index = titles.Size(); index-- > 0;) {
        if (!used.contains(titles.ChildName(index))) titles.Delete(index);
    }
}

std::string VTSEditor::GetTitleEntryPGCName(const std::string& title_name, const PGCArray& pgcs) const {
    const PGCEditor entry = FindTitleSRPArray().FindEntryPGC(title_name, pgcs);
    return entry.IsValid() ? entry.Name() : "";
}

std::uint32_t VTSEditor::GetTitlePTTCount(std::uint32_t title_index, const PGCArray& pgcs) const {
    std::uint32_t count = 0;
    for (const PGCEditor& pgc : PGCsOfTitleNumber(FindTitleSRPArray(), title_index + 1, pgcs)) {
        count += pgc.GetPTTCount();
    }
    return count;
}

std::uint32_t VTSEditor::GetTitlePTTCount(const std::string& title_name, const PGCArray& pgcs) const {
    const TTEditor title = GetTT(title_name);
    return title.IsValid() ? GetTitlePTTCount(title.Index(), pgcs) : 0;
}

std::uint32_t VTSEditor::GetPTTNumber(const std::string& pgc_name, const std::string& entry_point_name,
                                      const PGCArray& pgcs) const {
    const PGCEditor wanted = pgcs.Get(pgc_name);
    if (!wanted.IsValid()) return 0;
    std::uint32_t earlier = 0;
    for (const PGCEditor& pgc : PGCsOfTitleName(FindTitleSRPArray(), wanted.GetTtIDReference(), pgcs)) {
        // Chapters of the chains that play earlier come first: after a chain with 3 chapters,
        // number 2 of the next chain is chapter 5 of the title.
        if (pgc == wanted) return earlier + pgc.GetPTTNumber(entry_point_name);
        earlier += pgc.GetPTTCount();
    }
    return 0;
}

PTTLocation VTSEditor::GetPTTLocation(std::uint32_t title_number, std::uint32_t ptt_number,
                                      const PGCArray& pgcs) const {
    // Has to come before the subtraction, which would wrap for 0.
    if (ptt_number == 0) return {};
    std::uint32_t index = ptt_number - 1;
    for (const PGCEditor& pgc : PGCsOfTitleNumber(FindTitleSRPArray(), title_number, pgcs)) {
        const std::uint32_t count = pgc.GetPTTCount();
        if (index < count) return {pgc.Name(), pgc.GetPTT(index).Name()};
        // The index becomes relative to the next chain. With chains of 3 and 4 chapters, chapter 5
        // starts as index 4, and 4 - 3 = 1 is the second chapter of the second chain. A chain
        // without chapters is passed over.
        index -= count;
    }
    return {};
}

void VTSEditor::SortSRPs(const ZREditor& root) const {
    GetVTSM().SortMenuSRPs(root.GetPGCArray());
    SortTitleSRPs(GetTitleSRPArray(), root);
}

std::uint32_t VTSArray::GetTTCount() const {
    std::uint32_t count = 0;
    for (const VTSEditor& title_set : *this) count += title_set.GetTTCount();
    return count;
}

std::uint32_t VTSArray::GetTitleNumber(const std::string& title_name) const {
    std::uint32_t earlier = 0;
    for (const VTSEditor& title_set : *this) {
        const TTArray titles = title_set.FindTTArray();
        const TTArray::Iterator found = std::ranges::find(titles, title_name, &TTEditor::Name);
        // With 2 titles in the first set, the first title of the second set is number 0 + 2 + 0 +
        // 1 = 3. If a name occurs twice, the earlier title wins.
        if (found != titles.end()) return earlier + found.Index() + 1;
        earlier += titles.Size();
    }
    return 0;
}

void VTSArray::UpdateTitleTypes(const PGCArray& pgcs) const {
    for (const VTSEditor& title_set : *this) title_set.UpdateTitleTypes(pgcs);
}
