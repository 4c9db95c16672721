/*
 * Fills the search table of a VOBU from target indices already chosen within its cell. AddressOf
 * gives a slot its distance and tells whether the target has video. For the long searches, a
 * second pass looks for video between a target and that of the next shorter search. The sectors of
 * the cell's VOBUs must be final by then.
 */
#include "dvd/mux/writers/vobu_search_info.h"

#include <algorithm>

#include "dvd/plan/cell_node.h"

namespace {

// The slots run from the farthest search forwards to the farthest backwards, between two that lead to the
// nearest VOBU with video.
constexpr std::size_t kNextVideo = 0;
constexpr std::size_t kPreviousVideo = CVobuNode::kSRICount - 1;
// In either direction, the searches that reach more than half a second beyond the next shorter one.
constexpr std::size_t kLongSearches = 4;

bool HasVideo(const CVobuNode& vobu) { return vobu.GetVidPlayTime() != 0; }

// Both ends are left out: `after` 3 and `before` 6 test VOBUs 4 and 5. The comparison also keeps
// the iterators in order when nothing lies between.
bool HasVideoBetween(const CCellNode& cell, std::int32_t after, std::int32_t before) {
    const auto first = cell.GetVOBUs().begin();
    return after + 1 < before && std::any_of(first + (after + 1), first + before, HasVideo);
}

// Forwards, the next shorter search is in the following slot. If it reaches VOBU 10 of a cell of
// 15 and this one has no target, VOBUs 11 to 14 are tested. If the shorter one already has no
// target, nothing is left to test.
bool HasVideoAhead(const CVobuNode& vobu, std::size_t slot) {
    const std::int32_t shorter = vobu.GetSRIIndex(slot + 1);
    const std::int32_t target = vobu.GetSRIIndex(slot);
    const auto cell_end = static_cast<std::int32_t>(vobu.GetParent().GetVOBUCount());
    return shorter != CVobuNode::kNoSRITarget &&
           HasVideoBetween(vobu.GetParent(), shorter, target != CVobuNode::kNoSRITarget ? target : cell_end);
}

// Backwards, the next shorter search is in the slot before. If both lack a target, the range from
// -1 to -1 is empty and the answer is false.
bool HasVideoBehind(const CVobuNode& vobu, std::size_t slot) {
    static_assert(CVobuNode::kNoSRITarget == -1, "No target stands for the place before the first VOBU");
    return HasVideoBetween(vobu.GetParent(), vobu.GetSRIIndex(slot), vobu.GetSRIIndex(slot - 1));
}

SearchAddress AddressOf(const CVobuNode& vobu, std::size_t slot) {
    SearchAddress address;
    if (const std::int32_t index = vobu.GetSRIIndex(slot); index != CVobuNode::kNoSRITarget) {
        const CVobuNode& target = vobu.GetParent().GetVOBUs().at(index);
        address.has_video = HasVideo(target);
        // The distance carries no sign, since the slot already tells the direction. Taking the
        // smaller sector from the larger keeps the unsigned result from wrapping.
        address.distance =
            std::max(target.GetLBN(), vobu.GetLBN()) - std::min(target.GetLBN(), vobu.GetLBN());
    }
    return address;
}

}  // namespace

VOBU_SRI ComputeVOBUSearchInfo(const CVobuNode& vobu) {
    VOBU_SRI search;
    for (std::size_t slot = 0; slot < search.size(); ++slot) search[slot] = AddressOf(vobu, slot);

    // Set even where there is no target, overriding what AddressOf found.
    search[kNextVideo].has_video = search[kPreviousVideo].has_video = true;
    for (std::size_t n = 1; n <= kLongSearches; ++n) {
        search[kNextVideo + n].video_on_the_way = HasVideoAhead(vobu, kNextVideo + n);
        search[kPreviousVideo - n].video_on_the_way = HasVideoBehind(vobu, kPreviousVideo - n);
    }
    return search;
}
