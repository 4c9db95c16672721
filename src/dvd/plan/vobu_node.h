#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

#include "dvd/plan/plan_node.h"
#include "dvd/plan/program_stream_entry.h"

class CCellNode;

/// One planned VOBU, with most of the values of its NAV pack. Addresses count sectors from that pack.
class CVobuNode : public ProgramStreamEntry, public PlanNode<CCellNode> {
public:
    static constexpr std::size_t kMaxAngles = 9;
    static constexpr std::size_t kSRICount = 42;
    static constexpr std::int32_t kNoSRITarget = -1;

    explicit CVobuNode(CCellNode& cell) : PlanNode(cell) { sri_indexes_.fill(kNoSRITarget); }

    std::uint8_t GetCellID() const;
    /// The setting of the VOBU's domain.
    bool IsCSSEnabled() const;

    /// 0 in a VOBU without video.
    Ticks GetVidPlayTime() const { return vid_play_time_; }
    void SetVidPlayTime(Ticks duration) { vid_play_time_ = duration; }
    Ticks GetVideoEndTime() const { return GetStartTime() + vid_play_time_; }

    /// Whether the video ends with a sequence end code.
    bool GetSeqEnd() const { return seq_end_; }
    void SetSeqEnd(bool ends) { seq_end_ = ends; }

    /// Whether the VOBU is the first, or the last, of an interleaved unit or of a pre-unit.
    bool GetUnitStart() const { return unit_start_; }
    void SetUnitStart(bool starts) { unit_start_ = starts; }
    bool GetUnitEnd() const { return unit_end_; }
    void SetUnitEnd(bool ends) { unit_end_ = ends; }

    /// The last sector of its interleaved unit.
    std::uint32_t GetILVUEnd() const { return ilvu_end_; }
    void SetILVUEnd(std::uint32_t address) { ilvu_end_ = address; }

    /// The next interleaved unit of the same VOB.
    std::uint32_t GetNextILVUStart() const { return next_ilvu_start_; }
    void SetNextILVUStart(std::uint32_t address) { next_ilvu_start_ = address; }
    std::uint16_t GetNextILVUSize() const { return next_ilvu_size_; }
    void SetNextILVUSize(std::uint16_t sectors) { next_ilvu_size_ = sectors; }

    /// The next interleaved unit of each angle, counted from 0.
    std::uint32_t GetAngleAddress(std::size_t angle) const { return angle_addresses_.at(angle); }
    void SetAngleAddress(std::size_t angle, std::uint32_t address) { angle_addresses_.at(angle) = address; }
    std::uint16_t GetAngleSize(std::size_t angle) const { return angle_sizes_.at(angle); }
    void SetAngleSize(std::size_t angle, std::uint16_t sectors) { angle_sizes_.at(angle) = sectors; }

    /// The search targets in the order of the DSI, as indexes of VOBUs within the cell.
    std::int32_t GetSRIIndex(std::size_t slot) const { return sri_indexes_.at(slot); }
    void SetSRIIndex(std::size_t slot, std::int32_t index) { sri_indexes_.at(slot) = index; }

    std::uint32_t GetUOPMask() const { return uop_mask_; }
    void SetUOPMask(std::uint32_t mask) { uop_mask_ = mask; }

private:
    Ticks vid_play_time_ = 0;
    bool seq_end_ = false;
    bool unit_start_ = false;
    bool unit_end_ = false;
    std::uint32_t ilvu_end_ = 0;
    std::uint32_t next_ilvu_start_ = 0;
    std::uint16_t next_ilvu_size_ = 0;
    std::array<std::uint16_t, kMaxAngles> angle_sizes_{};
    std::array<std::uint32_t, kMaxAngles> angle_addresses_{};
    std::array<std::int32_t, kSRICount> sri_indexes_;
    std::uint32_t uop_mask_ = 0;
};

std::ostream& operator<<(std::ostream& out, const CVobuNode& vobu);
