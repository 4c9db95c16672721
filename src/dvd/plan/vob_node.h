#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <vector>

#include "core/util/ref_ptr.h"
#include "dvd/mux/writers/nav_sync_tracker.h"
#include "dvd/plan/cell_node.h"
#include "dvd/plan/program_stream.h"

class CBlockNode;
class CESPlan;
class CVOBSNode;
class PackListPlanner;
class StreamMuxerTable;

/// The two pauses that an audio stream may make inside a VOB.
struct AudioGap {
    Ticks Gap1Start = 0;
    Ticks Gap1Duration = 0;
    Ticks Gap2Start = 0;
    Ticks Gap2Duration = 0;
};

/// One planned VOB: a program stream with a clock of its own, made of cells in playback order.
class CVNode : public ProgramStream, public PlanNode<CBlockNode> {
public:
    using PlanNode::PlanNode;

    CVOBSNode& GetVOBS() const;

    CCellNode& AppendCell() { return cells_.emplace_back(*this); }
    std::deque<CCellNode>& GetCells() { return cells_; }
    const std::deque<CCellNode>& GetCells() const { return cells_; }

    std::uint32_t GetCellCount() const { return static_cast<std::uint32_t>(cells_.size()); }
    std::uint32_t GetVOBUCount() const { return SumOver(cells_, &CCellNode::GetVOBUCount); }
    std::uint32_t GetPackCount() const { return SumOver(cells_, &CCellNode::GetPackCount); }
    /// That of the first cell, or 0.
    std::uint32_t GetLBN() const { return cells_.empty() ? 0 : cells_.front().GetLBN(); }

    Ticks GetPlayTime() const { return play_time_; }
    void SetPlayTime(Ticks duration) { play_time_ = duration; }

    /// When the presentation starts on the VOB's own clock: 0 until the multiplexer rebases the VOB.
    Ticks GetTimeOffset() const { return time_offset_; }
    /// Moves the cells, VOBUs and audio gaps along.
    void SetTimeOffset(Ticks offset);

    std::vector<AudioGap>& GetAudioGaps() { return audio_gaps_; }
    const std::vector<AudioGap>& GetAudioGaps() const { return audio_gaps_; }

    CESPlan* GetESPlanPt() const { return es_plan_.get(); }
    ref_ptr<CESPlan> GetESPlan() const { return es_plan_; }
    void SetESPlan(ref_ptr<CESPlan> plan) { es_plan_ = std::move(plan); }

    NavSyncTracker& GetNavSyncTracker() { return nav_sync_; }
    const NavSyncTracker& GetNavSyncTracker() const { return nav_sync_; }

    /// The number of audio streams.
    std::uint8_t GetAudioBound() const { return audio_bound_; }
    void SetAudioBound(std::uint8_t bound) { audio_bound_ = bound; }

    /// From 1 in an angle block, otherwise 0.
    std::uint8_t GetAngleNumber() const { return angle_number_; }
    void SetAngleNumber(std::uint8_t number) { angle_number_ = number; }

    /// Whether the disc being edited supplies the VOB unchanged.
    bool IsPreserved() const { return preserved_; }
    void SetPreserved(bool preserved) { preserved_ = preserved; }

    /// Adds a planner for each access-unit list, for a caller that runs them itself; none when preserved.
    void CreatePackPlanners(std::map<TrackKey, ref_ptr<PackListPlanner>>& table);
    /// Adds a muxer for each pack list.
    void CreateStreamMuxers(StreamMuxerTable& table);

private:
    std::deque<CCellNode> cells_;
    std::vector<AudioGap> audio_gaps_;
    ref_ptr<CESPlan> es_plan_;
    NavSyncTracker nav_sync_;
    Ticks play_time_ = 0;
    Ticks time_offset_ = 0;
    std::uint8_t audio_bound_ = 0;
    std::uint8_t angle_number_ = 0;
    bool preserved_ = false;
};

std::ostream& operator<<(std::ostream& out, const CVNode& vob);
