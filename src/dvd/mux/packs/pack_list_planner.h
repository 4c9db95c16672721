#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "dvd/mux/packs/chunk_plan.h"
#include "dvd/mux/packs/pack_list.h"
#include "dvd/plan/vobu_iterator.h"

/// Where an audio stream starts a cell on the disc: the frame that its first pack in the cell begins with.
struct AudioCellStart {
    std::uint32_t unit = 0;     ///< The index of the frame.
    CVobuNode* vobu = nullptr;  ///< The cell's first VOBU.
};
using AudioCellStarts = std::vector<AudioCellStart>;

/// Cuts one stream of a VOB into packs and counts each in its VOBU. The stream's `StreamFormat` says how.
class PackListPlanner {
public:
    /// Registers the stream's pack list with `vob`. Throws for audio at a rate that packs cannot carry.
    /// With `cell_starts`, for audio of one frame size, the pack before each of those frames ends with the
    /// frame before it, the frame has a pack of its own, and each pack is counted in the cell that it is to
    /// lie in.
    PackListPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number,
                    AudioCellStarts cell_starts = {});

    /// Plans up to `count` packs and returns how many; 0 when nothing is left.
    std::uint32_t Plan(std::uint32_t count);

private:
    void PlanPack();
    void PlanMPEGAudioPack();

    std::uint32_t CutAudio(std::uint32_t max_bytes);
    std::uint32_t CutAudioPack(std::uint32_t max_bytes);
    std::uint32_t CutAudioAtCells(std::uint32_t max_bytes);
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
    AudioCellStarts cell_starts_;  ///< In the order of their frames.
};

/// Plans the whole stream.
void RunPackPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number,
                    AudioCellStarts cell_starts = {});

/// For each AC-3 or MPEG audio stream of a multiplexed VOB whose frames are of one size, the frame with which
/// it starts each cell on the disc.
std::map<TrackKey, AudioCellStarts> FindAudioCellStarts(const CVNode& vob);
/// Plans the packs of those streams again, cut where `starts` say; with no starts for a stream, as at first.
void ReplanAudio(CVNode& vob, const std::map<TrackKey, AudioCellStarts>& starts);
