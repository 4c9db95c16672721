/*
 * Assigns start sectors and numbers to title sets by three strategies: in sequence, around files
 * that must stay, or across a layer break. The last two share a pattern: some title sets have
 * fixed places, FindGaps lists what is left between them, FitIntoGaps fills that, and
 * NumberByPosition checks the whole and numbers it. Sizes must be final beforehand, since every
 * step asks the title sets for their allocated sectors.
 */
#include "dvd/plan/layout/title_set_placement.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "core/errors/edit_disc_errors.h"
#include "dvd/plan/layout/title_set_layout.h"

namespace {

using TitleSets = std::vector<TitleSetLayout*>;

TitleSets LargestFirst(TitleSets title_sets) {
    // A stable sort keeps title sets of equal size in the order given, so the same input leads to
    // the same layout.
    std::ranges::stable_sort(title_sets, std::greater(), &TitleSetLayout::GetAllocatedSectors);
    return title_sets;
}

TitleSets ByPosition(TitleSets title_sets) {
    std::ranges::stable_sort(title_sets, std::less(), &TitleSetLayout::GetStartSector);
    return title_sets;
}

// What the placed title sets leave of `room`; nothing when they overlap or stick out of it.
std::optional<std::vector<SectorRange>> FindGaps(const TitleSets& placed, SectorRange room) {
    std::vector<SectorRange> gaps;
    std::uint32_t cursor = room.start;
    for (const TitleSetLayout* title_set : ByPosition(placed)) {
        const std::uint32_t start = title_set->GetStartSector();
        // The cursor is the end of the previous title set, so a start below it means an overlap,
        // or for the first one a place before the room.
        if (start < cursor || start > room.end) return std::nullopt;
        if (start > cursor) gaps.push_back({cursor, start});
        cursor = start + title_set->GetAllocatedSectors();
    }
    if (cursor > room.end) return std::nullopt;
    if (cursor < room.end) gaps.push_back({cursor, room.end});
    return gaps;
}

// Puts each title set at the start of the shortest gap that is longer than it.
bool FitIntoGaps(std::span<TitleSetLayout* const> title_sets, std::vector<SectorRange> gaps) {
    for (TitleSetLayout* title_set : title_sets) {
        const std::uint32_t size = title_set->GetAllocatedSectors();
        std::ranges::stable_sort(gaps, std::less(), &SectorRange::Size);
        // Takes only a gap strictly longer than the title set. With gaps of 80, 100 and 150, a
        // size of 100 goes into the 150 and leaves 50.
        const auto gap = std::ranges::upper_bound(gaps, size, std::less(), &SectorRange::Size);
        if (gap == gaps.end()) return false;

        title_set->PlaceAt(gap->start);
        // The shortened gap stays in the list for the next title set, which is why the list is
        // sorted again on each pass.
        gap->start += size;
    }
    return true;
}

void NumberByPosition(const TitleSets& title_sets, SectorRange room) {
    // Only the check matters here, the gaps themselves are dropped. It covers all title sets
    // together, the fixed and the fitted ones.
    if (!FindGaps(title_sets, room)) throw EditDisc::errCannotEditThisDisc();

    std::uint32_t number = 0;
    for (TitleSetLayout* title_set : ByPosition(title_sets)) title_set->SetNumber(++number);
}

// Puts as much of the title set as it can into what is `left` of the first layer.
void PlaceAcrossBreak(TitleSetLayout& title_set, SectorRange left) {
    const std::set<std::uint32_t> candidates = title_set.ComputeLayerBreakCandidates();
    const auto too_late = candidates.upper_bound(left.Size());
    if (too_late == candidates.begin()) throw EditDisc::errMustSetLayerBreak();

    const std::uint32_t offset = *std::prev(too_late);
    // Placing it backwards from the break puts the chosen candidate exactly on it. With candidates
    // 20, 50 and 90 and 60 sectors left, the offset is 50 and the first 10 of those sectors stay
    // free.
    title_set.PlaceAt(left.end - offset);
    title_set.SetLayerBreakOffset(offset);
}

}  // namespace

void PlaceInSequence(const TitleSets& title_sets, std::uint32_t start) {
    std::uint32_t number = 0;
    for (TitleSetLayout* title_set : title_sets) {
        title_set->SetNumber(++number);
        title_set->PlaceAt(start);
        start += title_set->GetAllocatedSectors();
    }
}

void PlaceAroundKeptFiles(const TitleSets& title_sets, SectorRange room) {
    TitleSets kept;
    TitleSets others;
    for (TitleSetLayout* title_set : title_sets)
        (title_set->KeepsExistingFiles() ? kept : others).push_back(title_set);

    const auto gaps = FindGaps(kept, room);
    // The largest go first, while the gaps are still whole; small ones can use the remains.
    if (!gaps || !FitIntoGaps(LargestFirst(others), *gaps)) throw EditDisc::errMustDefragmentThisDisc();
    NumberByPosition(title_sets, room);
}

void PlaceOnTwoLayers(const TitleSets& title_sets, SectorRange room, std::uint32_t layer_break) {
    const TitleSets by_size = LargestFirst(title_sets);
    auto next = by_size.begin();

    SectorRange left = {room.start, layer_break};
    // Stops at the first one that does not fit, even if a smaller one would. Those placed so far
    // are thus an unbroken run at the front of by_size, which the ranges below rely on.
    for (; next != by_size.end() && (*next)->GetAllocatedSectors() <= left.Size(); ++next) {
        (*next)->PlaceAt(left.start);
        left.start += (*next)->GetAllocatedSectors();
    }

    if (next != by_size.end()) {
        // The increment moves next past this title set, so that it counts among the placed ones
        // when the gaps are sought.
        PlaceAcrossBreak(**next++, left);
        // That title set covers the break, so no gap lies on both layers.
        const auto gaps = FindGaps({by_size.begin(), next}, room);
        if (!gaps || !FitIntoGaps({next, by_size.end()}, *gaps)) throw EditDisc::errMustSetLayerBreak();
    }
    NumberByPosition(title_sets, room);
}
