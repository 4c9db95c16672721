/*
 * Groups a run of GOPs into VOBUs by a bounded search. `AddGOP` carries a short list of candidate
 * groupings on by one GOP, and stores each step with a link to the one before; `Freeze` picks a
 * candidate and follows its links back to merge the GOP list. `Reset` has to come before each new
 * run, since `Freeze` leaves VOBUs where the GOPs were.
 */
#include "dvd/plan/vobu/vobu_partitioner.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/errors/access_unit_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/vobu_lengths.h"

namespace {

constexpr int kLongVOBUFactor = 5;

// This also keeps a link within the seven bits that it has.
constexpr std::size_t kMaxCandidates = 16;

}  // namespace

VobuPartionerMemory::Node VobuPartionerMemory::Add(Node predecessor, bool begins_vobu) {
    if (nodes_.size() == kCapacity) throw std::runtime_error("No more room in VobuPartionerMemory.");
    const auto node = static_cast<Node>(nodes_.size());
    // The low seven bits hold the distance back to the predecessor, the top bit whether a VOBU
    // begins. The first step after `Clear` is node 0 with distance 0, and so its own predecessor.
    nodes_.push_back(static_cast<std::uint8_t>((node - predecessor) | (begins_vobu ? kBeginsVOBU : 0)));
    return node;
}

VobuPartitioner::VobuPartitioner(bool long_vobus)
    : longest_(vobu_lengths::kLongest * (long_vobus ? kLongVOBUFactor : 1)),
      longest_at_cell_end_(vobu_lengths::kLongestLast * (long_vobus ? kLongVOBUFactor : 1)) {}

void VobuPartitioner::Reset(bool end_of_cell, Preference preference) {
    end_of_cell_ = end_of_cell;
    preference_ = preference;
    gops_.clear();
    steps_.Clear();
    candidates_.clear();
    vobu_count_ = 0;
}

void VobuPartitioner::AddGOP(Ticks time, Ticks duration, bool has_video, bool last) {
    const Ticks limit = end_of_cell_ && last ? longest_at_cell_end_ : longest_;
    if (duration > limit) QK_X::Throw(msg::kGOPTooLong);

    if (gops_.empty()) {
        candidates_ = {{steps_.Add(0, true), duration}};
    } else {
        // The back of the list is still the GOP before, because this one is listed only once it
        // has been placed.
        const bool resumes_video = has_video && !gops_.back().has_video;
        // Running out of groupings throws only where video resumes. Elsewhere the candidates stay
        // empty, and `Freeze` leaves the count at 0.
        if (!PlaceGOP(duration, limit, resumes_video) && resumes_video) QK_X::Throw(msg::kCannotVobulate);
    }
    gops_.push_back({time, duration, has_video ? duration : 0, has_video});
}

void VobuPartitioner::Freeze() {
    const Candidate* chosen = Choose();
    if (!chosen) return;
    MergeGOPs(chosen->node);
    vobu_count_ = static_cast<std::uint32_t>(gops_.size());
    candidates_.clear();
}

// Answers whether any grouping is left. All that begin a VOBU here have the same future, so only the most
// preferred of them is followed.
bool VobuPartitioner::PlaceGOP(Ticks duration, Ticks limit, bool must_begin_vobu) {
    successors_.clear();
    bool begun = false;
    // With large VOBUs preferred, GOPs of 0.5, 0.5 and 0.3 s that end a cell leave open VOBUs of
    // 1.0 and 0.5 s after the second. The third cannot extend the 1.0, as 1.3 s is over the limit
    // of 1.2, so it begins a VOBU of 0.3 s; it also extends the 0.5 to 0.8 s. `Choose` passes over
    // 0.3 and takes 0.5 + 0.8.
    for (const Candidate& candidate : candidates_) {
        const auto follow = [&](bool begins_vobu, Ticks open_duration) {
            // Successors come in order of preference, so a full list drops the least preferred.
            if (successors_.size() < kMaxCandidates)
                successors_.push_back({steps_.Add(candidate.node, begins_vobu), open_duration});
        };
        const Ticks extended = candidate.open_duration + duration;
        const bool extends = !must_begin_vobu && extended <= limit;

        if (extends && preference_ == Preference::LargeVOBUs) follow(false, extended);
        if (!begun && candidate.open_duration >= vobu_lengths::kShortest) {
            follow(true, duration);
            begun = true;
        }
        if (extends && preference_ == Preference::SmallVOBUs) follow(false, extended);
    }
    candidates_.swap(successors_);
    return !candidates_.empty();
}

// The allowance at the end of a cell is a last resort.
const VobuPartitioner::Candidate* VobuPartitioner::Choose() const {
    for (const Ticks limit : {longest_, longest_at_cell_end_}) {
        const auto found = std::ranges::find_if(candidates_, [&](const Candidate& candidate) {
            return candidate.open_duration >= vobu_lengths::kShortest && candidate.open_duration <= limit;
        });
        if (found != candidates_.end()) return &*found;
    }
    return nullptr;
}

void VobuPartitioner::MergeGOPs(VobuPartionerMemory::Node last_step) {
    std::vector<GOPInfo> vobus;
    GOPInfo vobu;
    VobuPartionerMemory::Node step = last_step;
    // The sums grow from the last GOP back to the one that begins the VOBU, whose time and
    // `has_video` are kept. The very first step begins a VOBU, so no GOP is left over.
    for (auto gop = gops_.rbegin(); gop != gops_.rend(); ++gop, step = steps_.GetPredecessor(step)) {
        vobu = {gop->time, gop->duration + vobu.duration, gop->video_duration + vobu.video_duration,
                gop->has_video};
        if (steps_.BeginsVOBU(step)) vobus.push_back(std::exchange(vobu, {}));
    }
    gops_.assign(vobus.rbegin(), vobus.rend());
}
