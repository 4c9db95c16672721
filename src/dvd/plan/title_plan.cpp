/*
 * Gathers titles from program chains and gives them numbers in batches. `AddPGC` passes movie
 * chains on to `Register`, which keeps one `Title` per key and queues it in `waiting_` when the
 * chain is an entry; `AssignTitleNumbers` then empties that queue. A number read before this step
 * throws. The two free functions at the end answer questions about title set order and parental
 * IDs, the second straight from the project without a plan.
 */
#include "dvd/plan/title_plan.h"

#include <algorithm>

#include "core/editors/editor_algorithms.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

std::uint32_t TitlePlan::Title::GetTitleNumber() const {
    if (titleNumber == 0) throw errTitleNumberNotAssigned(key);
    return titleNumber;
}

void TitlePlan::AddPGC(const PGCEditor& pgc) {
    if (!pgc.IsMoviePGC()) return;
    Register({pgc.GetVTSRef(), pgc.GetTtIDReference()}, pgc.GetEntry(), pgc.GetTitleOrderingNumber());
}

const TitlePlan::Title& TitlePlan::Register(const TitleKey& key, bool is_entry,
                                            std::uint32_t ordering_number) {
    const auto known = std::ranges::find(titles_, key, &Title::key);
    // `waiting_` holds pointers into `titles_`, so the container must be one that leaves its
    // elements in place when it grows at the end, as a deque does.
    Title& title = known != titles_.end() ? *known : titles_.emplace_back(Title{.key = key});
    if (is_entry) {
        title.orderingNumber = ordering_number;
        const auto not_earlier = [&](const Title* other) { return other->orderingNumber >= ordering_number; };
        // Inserting before the first entry that is not smaller keeps the queue sorted: a new 10
        // put into 5, 10, 20 lands right after the 5.
        waiting_.insert(std::ranges::find_if(waiting_, not_earlier), &title);
    }
    return title;
}

void TitlePlan::AssignTitleNumbers() {
    for (Title* title : waiting_) title->titleNumber = ++numbered_count_;
    // Without this the next call would number the same titles again.
    waiting_.clear();
}

std::uint32_t TitlePlan::CountTitles(const std::string& title_set) const {
    return CountIf(titles_, [&](const Title& title) { return title.key.title_set == title_set; });
}

const TitlePlan::Title& TitlePlan::GetTitle(const std::string& title_set, std::uint32_t n) const {
    std::uint32_t seen = 0;
    for (const Title& title : titles_) {
        // `seen` grows only on titles of the set, so `n` = 0 matches nothing and ends in the
        // throw.
        if (title.key.title_set == title_set && ++seen == n) return title;
    }
    throw errTitleNotFound({title_set, std::to_string(n)});
}

bool TitleSetPrecedes(const TitlePlan& plan, const VTSEditor& a, const VTSEditor& b) {
    if (a.Name() == b.Name() || plan.CountTitles(b.Name()) == 0) return true;
    if (plan.CountTitles(a.Name()) == 0) return false;
    // Both sets have a title here, so `GetTitle` finds one; `GetTitleNumber` still throws if it
    // has not been numbered.
    return plan.GetTitle(a.Name(), 1).GetTitleNumber() < plan.GetTitle(b.Name(), 1).GetTitleNumber();
}

std::uint16_t GetTitleParentalMask(const ZREditor& project, const std::string& title) {
    const PGCArray pgcs = project.GetPGCArray();
    const auto in_title = [&](const PGCEditor& pgc) {
        return pgc.IsMoviePGC() && pgc.GetTtIDReference() == title;
    };

    const PGCEditor entry =
        FirstIf(pgcs, [&](const PGCEditor& pgc) { return in_title(pgc) && pgc.GetEntry(); });
    if (!entry.IsValid()) return 0;

    std::uint32_t mask = entry.GetPTL_ID_FLD();
    // An empty reference means no group; comparing it would join all ungrouped chains of the
    // title.
    if (const std::string group = entry.GetParentalGroupIDReference(); !group.empty()) {
        for (const PGCEditor& pgc : pgcs) {
            if (in_title(pgc) && !pgc.GetEntry() && pgc.GetParentalGroupIDReference() == group) {
                mask |= pgc.GetPTL_ID_FLD();
            }
        }
    }
    return static_cast<std::uint16_t>(mask);
}
