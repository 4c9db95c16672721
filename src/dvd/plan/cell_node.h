#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>

#include "dvd/plan/vobu_node.h"

class CVNode;

/// One planned cell of a VOB, and its VOBUs in playback order.
class CCellNode : public PlanNode<CVNode> {
public:
    using PlanNode::PlanNode;

    CVobuNode& AppendVOBU() { return vobus_.emplace_back(*this); }
    std::deque<CVobuNode>& GetVOBUs() { return vobus_; }
    const std::deque<CVobuNode>& GetVOBUs() const { return vobus_; }

    std::uint32_t GetVOBUCount() const { return static_cast<std::uint32_t>(vobus_.size()); }
    std::uint32_t GetPackCount() const { return SumOver(vobus_, &CVobuNode::GetPackCount); }
    /// That of the first VOBU, or 0.
    std::uint32_t GetLBN() const { return vobus_.empty() ? 0 : vobus_.front().GetLBN(); }

    /// In the VOB's time base.
    Ticks GetStartTime() const { return start_time_; }
    void SetStartTime(Ticks time) { start_time_ = time; }

    Ticks GetPlayTime() const { return play_time_; }
    void SetPlayTime(Ticks duration) { play_time_ = duration; }

    Ticks GetStopTime() const { return start_time_ + play_time_; }

    /// From 1 within the VOB.
    std::uint8_t GetCellID() const { return cell_id_; }
    void SetCellID(std::uint8_t id) { cell_id_ = id; }

    /// Whether the clock restarts here, as it does at the first cell of every VOB.
    bool GetDiscontinuity() const { return discontinuity_; }
    void SetDiscontinuity(bool discontinuity) { discontinuity_ = discontinuity; }

    /// How many angle cells play as one group with this one.
    std::uint8_t GetGroupSize() const { return group_size_; }
    void SetGroupSize(std::uint8_t size) { group_size_ = size; }

    std::uint32_t GetUOPMask() const { return uop_mask_; }
    void SetUOPMask(std::uint32_t mask) { uop_mask_ = mask; }

private:
    std::deque<CVobuNode> vobus_;
    Ticks start_time_ = 0;
    Ticks play_time_ = 0;
    std::uint8_t cell_id_ = 0;
    bool discontinuity_ = false;
    std::uint8_t group_size_ = 0;
    std::uint32_t uop_mask_ = 0;
};

std::ostream& operator<<(std::ostream& out, const CCellNode& cell);
