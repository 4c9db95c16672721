#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/util/clock_ticks.h"
#include "dvd/plan/plan_node.h"

// The navigation tree of a domain, from which its program chain tables are made:
//
//     NavNode > LUNode > PGCNode > PGNode > CellRefNode
//
// Loading the plan adds the language units and program chains, `BlockPlanner` the programs, and `VobPlanner`
// the cell references.

class CCellNode;
class CVideoNode;
class LUNode;
class NavNode;
class PGCNode;
class PGNode;

/// One cell of a program. A cell with several angles is as many references in a row.
class CellRefNode : public PlanNode<PGNode> {
public:
    using PlanNode::PlanNode;

    std::uint16_t GetVobID() const { return vob_id_; }
    std::uint8_t GetCellID() const { return cell_id_; }
    void SetVOBAndCell(std::uint16_t vob_id, std::uint8_t cell_id) {
        vob_id_ = vob_id;
        cell_id_ = cell_id;
    }
    /// Throws when the domain's VOB set has no such cell.
    const CCellNode& GetCell() const;

    /// The project's entry point at which the cell starts.
    const std::string& GetEntryPointName() const { return entry_point_name_; }
    void SetEntryPointName(std::string name) { entry_point_name_ = std::move(name); }

    /// From 1 within the program chain; 0 without a command.
    std::uint16_t GetCellCommandNumber() const { return cell_command_number_; }
    void SetCellCommandNumber(std::uint16_t number) { cell_command_number_ = number; }

    // The settings of the entry point.
    bool GetSeamlessFlag() const { return seamless_; }
    void SetSeamlessFlag(bool seamless) { seamless_ = seamless; }
    bool GetAccessRestrictionFlag() const { return access_restricted_; }
    void SetAccessRestrictionFlag(bool restricted) { access_restricted_ = restricted; }
    std::uint8_t GetStillTime() const { return still_time_; }
    void SetStillTime(std::uint8_t seconds) { still_time_ = seconds; }
    bool GetVOBUStill() const { return vobu_still_; }
    void SetVOBUStill(bool still) { vobu_still_ = still; }

private:
    std::string entry_point_name_;
    std::uint16_t vob_id_ = 1;
    std::uint8_t cell_id_ = 1;
    std::uint16_t cell_command_number_ = 0;
    bool seamless_ = false;
    bool access_restricted_ = false;
    std::uint8_t still_time_ = 0;
    bool vobu_still_ = false;
};

/// A program.
class PGNode : public PlanNode<PGCNode> {
public:
    using PlanNode::PlanNode;

    CellRefNode& AppendCellRef() { return cells_.emplace_back(*this); }
    const std::deque<CellRefNode>& GetCellRefs() const { return cells_; }
    std::uint32_t GetCellCount() const { return static_cast<std::uint32_t>(cells_.size()); }

    /// The first angle of each cell. Throws when a cell has fewer references than angles.
    std::vector<const CCellNode*> ListPlayedCells() const;
    Ticks GetPlayTime() const;

    /// The project's entry point at which the program starts.
    const std::string& GetPGRef() const { return reference_; }
    void SetPGRef(std::string name) { reference_ = std::move(name); }

    /// Whether it starts a chapter.
    bool GetIsPtt() const { return is_ptt_; }
    void SetIsPtt(bool is_ptt) { is_ptt_ = is_ptt; }

private:
    std::deque<CellRefNode> cells_;
    std::string reference_;
    bool is_ptt_ = true;
};

/// A program chain.
class PGCNode : public PlanNode<LUNode> {
public:
    using PlanNode::PlanNode;

    PGNode& AppendPGNode() { return programs_.emplace_back(*this); }
    std::deque<PGNode>& GetPGNodes() { return programs_; }
    const std::deque<PGNode>& GetPGNodes() const { return programs_; }

    std::uint32_t GetPGCount() const { return static_cast<std::uint32_t>(programs_.size()); }
    std::uint32_t GetCellCount() const { return SumOver(programs_, &PGNode::GetCellCount); }
    Ticks GetPlayTime() const;

    /// The name of the project's program chain.
    const std::string& GetRef() const { return reference_; }
    void SetRef(std::string name) { reference_ = std::move(name); }

    /// The number of its title within the title set; for a menu, the count of entry menus up to this one.
    std::uint16_t GetTitleNum() const { return title_number_; }
    void SetTitleNum(std::uint16_t number) { title_number_ = number; }

private:
    std::deque<PGNode> programs_;
    std::string reference_;
    std::uint16_t title_number_ = 0;
};

/// The menus of one language. A title domain has a single unit, whose code is 0.
class LUNode : public PlanNode<NavNode> {
public:
    using PlanNode::PlanNode;

    PGCNode& AppendPGCNode() { return pgcs_.emplace_back(*this); }
    std::deque<PGCNode>& GetPGCNodes() { return pgcs_; }
    const std::deque<PGCNode>& GetPGCNodes() const { return pgcs_; }
    std::uint32_t GetPGCNodeCount() const { return static_cast<std::uint32_t>(pgcs_.size()); }

    const PGCNode* FindPGCNode(const std::string& name, bool throw_if_missing = false) const;

    std::uint32_t GetLangCode() const { return language_code_; }
    void SetLangCode(std::uint32_t code) { language_code_ = code; }

private:
    std::deque<PGCNode> pgcs_;
    std::uint32_t language_code_ = 0;
};

/// The root of the tree.
class NavNode : public PlanNode<CVideoNode> {
public:
    /// Where a planned cell is played.
    struct CellPlace {
        const PGCNode* pgc;
        Ticks offset;  ///< From the start of the program chain.
    };

    using PlanNode::PlanNode;

    LUNode& AppendLUNode() { return units_.emplace_back(*this); }
    std::deque<LUNode>& GetLUNodes() { return units_; }
    const std::deque<LUNode>& GetLUNodes() const { return units_; }

    /// The first in any unit.
    const PGCNode* FindPGCNode(const std::string& name, bool throw_if_missing = false) const;

    // These concern the first language unit.

    /// Adds the unit if there is none.
    PGCNode& AppendTitlePGCNode();
    /// 0 without a unit.
    std::uint32_t GetPGCNodeCount() const { return units_.empty() ? 0 : units_.front().GetPGCNodeCount(); }
    // These two throw without a unit.
    const std::deque<PGCNode>& GetPGCNodes() const;
    std::optional<CellPlace> FindPGCNodeOfCell(const CCellNode& cell) const;

private:
    std::deque<LUNode> units_;
};

[[noreturn]] void ThrowPGCReferenceNotFound(const std::string& name);

std::ostream& operator<<(std::ostream& out, const NavNode& nav);
