/*
 * Fills the search slots of each VOBU with indexes into its own cell, or `kNone` where no VOBU
 * fits. `LinkCell` sets the direct neighbours and the nearest VOBUs with video, then the timed
 * targets in both directions. Start times, play times and video play times must be final
 * beforehand, and the VOBUs must stand in order of time.
 */
#include "dvd/plan/vobu/search_indexes.h"

#include <algorithm>

#include "dvd/plan/vobs_node.h"

namespace {

using VOBUs = std::deque<CVobuNode>;

constexpr std::int32_t kNone = CVobuNode::kNoSRITarget;
constexpr int kStepsInHalfSeconds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 60, 120, 240};
// More than the longest step can span in VOBUs of a legal length.
constexpr std::int32_t kMostVOBUsBack = 310;

std::int32_t CountOf(const VOBUs& vobus) { return static_cast<std::int32_t>(vobus.size()); }

// Walks in `direction`, pointing each VOBU at those that it has passed.
void LinkNeighbours(VOBUs& vobus, int direction, std::size_t neighbour_slot, std::size_t video_slot) {
    std::int32_t neighbour = kNone;
    std::int32_t with_video = kNone;
    for (std::int32_t i = direction > 0 ? 0 : CountOf(vobus) - 1; i >= 0 && i < CountOf(vobus);
         i += direction) {
        // The slots are written before `i` is noted as passed, so a VOBU does not point at itself.
        vobus[i].SetSRIIndex(neighbour_slot, neighbour);
        vobus[i].SetSRIIndex(video_slot, with_video);
        neighbour = i;
        if (vobus[i].GetVidPlayTime() != 0) with_video = i;
    }
}

// The targets come in the order of their VOBUs, so one cursor serves the whole cell.
void LinkByTime(VOBUs& vobus, Ticks step, std::size_t slot) {
    const std::int32_t last = CountOf(vobus) - 1;
    std::int32_t target = 0;
    for (std::int32_t index = 0; CVobuNode & vobu : vobus) {
        const Ticks time = vobu.GetStartTime() + step;
        // Lifts the cursor to at most 310 VOBUs behind the current one: at index 400 it starts no
        // lower than 90.
        target = std::max(target, index++ - kMostVOBUsBack);
        while (target < last && vobus[target + 1].GetStartTime() <= time) ++target;

        // The cursor may rest on a VOBU that misses the time, such as the first one when the step
        // leads to before the cell, or the last one when it leads past the end.
        const bool found = VOBUContainsTime(vobus[target].GetStartTime(), time, vobus[target].GetStopTime());
        vobu.SetSRIIndex(slot, found ? target : kNone);
    }
}

void LinkCell(VOBUs& vobus) {
    LinkNeighbours(vobus, +1, SearchSlot::kPrevious, SearchSlot::kPreviousWithVideo);
    LinkNeighbours(vobus, -1, SearchSlot::kNext, SearchSlot::kNextWithVideo);
    for (std::size_t distance = 1; const int half_seconds : kStepsInHalfSeconds) {
        // Multiplying first matters: `half_seconds / 2` would be 0 for the shortest step.
        const Ticks step = half_seconds * kTicksPerSecond / 2;
        // Half a second has distance 1 and goes to slots 19 and 22; 240 half seconds have distance
        // 19 and go to slots 1 and 40.
        LinkByTime(vobus, step, SearchSlot::kNext - distance);
        LinkByTime(vobus, -step, SearchSlot::kPrevious + distance);
        ++distance;
    }
}

}  // namespace

void ComputeVOBUSearchIndexes(CVOBSNode& vobs) {
    for (CVNode* vob : vobs.ListVNodes()) {
        for (CCellNode& cell : vob->GetCells()) LinkCell(cell.GetVOBUs());
    }
}
