#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>

#include "dvd/plan/vob_node.h"

/// How the VOBs of a block lie on the disc.
enum class BlockType : std::uint32_t {
    None,
    Contiguous,   ///< One VOB, in one piece.
    Interleaved,  ///< Alternative cuts, in alternating interleaved units.
    Angle,        ///< One VOB for each angle, interleaved and on a common clock.
};

/// VOBs that share one stretch of the disc.
class CBlockNode : public PlanNode<CVOBSNode> {
public:
    CBlockNode(CVOBSNode& vobs, CBlockNode* preceding) : PlanNode(vobs), preceding_(preceding) {}

    /// Null for the first block of the VOB set.
    CBlockNode* GetPrecedingBlock() const { return preceding_; }

    CVNode& AppendVNode() { return vobs_.emplace_back(*this); }
    std::deque<CVNode>& GetVNodes() { return vobs_; }
    const std::deque<CVNode>& GetVNodes() const { return vobs_; }

    std::uint32_t GetVNodeCount() const { return static_cast<std::uint32_t>(vobs_.size()); }
    std::uint32_t GetCellCount() const { return SumOver(vobs_, &CVNode::GetCellCount); }
    std::uint32_t GetVOBUCount() const { return SumOver(vobs_, &CVNode::GetVOBUCount); }
    std::uint32_t GetPackCount() const { return SumOver(vobs_, &CVNode::GetPackCount); }

    BlockType GetBlockType() const { return type_; }
    void SetBlockType(BlockType type) { type_ = type; }
    /// Whether its VOBs lie in interleaved units, as angles do too.
    bool IsInterleaved() const { return type_ == BlockType::Interleaved || type_ == BlockType::Angle; }

    /// Whether the block plays seamlessly after the preceding one.
    bool GetBlockFlag() const { return seamless_; }
    void SetBlockFlag(bool seamless) { seamless_ = seamless; }

private:
    CBlockNode* preceding_;
    std::deque<CVNode> vobs_;
    BlockType type_ = BlockType::None;
    bool seamless_ = false;
};

std::ostream& operator<<(std::ostream& out, const CBlockNode& block);
