#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "dvd/mux/packs/chunk_plan.h"
#include "dvd/mux/packs/pack_list.h"
#include "dvd/plan/vobu_iterator.h"

/// Cuts one stream of a VOB into packs and counts each in its VOBU. The stream's `StreamFormat` says how.
class PackListPlanner {
public:
    /// Registers the stream's pack list with `vob`. Throws for audio at a rate that packs cannot carry.
    PackListPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number);

    /// Plans up to `count` packs and returns how many; 0 when nothing is left.
    std::uint32_t Plan(std::uint32_t count);

private:
    void PlanPack();
    void PlanMPEGAudioPack();

    std::uint32_t CutAudio(std::uint32_t max_bytes);
    std::uint32_t LayOutWithFrameStart(std::uint32_t max_bytes);
    void MoveForwardTo(Ticks time);
    void Append(std::uint32_t bytes);
    std::uint32_t TakeBackPack();

    PackList& packs_;
    ChunkPlan plan_;
    AUPosition position_;
    VOBUIterator vobu_;
    std::uint32_t quantum_;    ///< Audio is cut at multiples of this many bytes.
    std::uint32_t max_bytes_;  ///< Of the stream, in one pack.
    /// The unit and offset of each MPEG audio pack that was moved to a frame start.
    std::set<std::pair<std::uint32_t, std::uint32_t>> realigned_;
};

/// Plans the whole stream.
void RunPackPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number);
