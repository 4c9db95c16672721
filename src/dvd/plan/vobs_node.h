#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <vector>

#include "dvd/plan/block_node.h"
#include "schema/asset_compliance_level.h"

class CDomainNode;
class CVideoNode;
class Tickler;

/// The VOB set of a menu or title domain: its blocks in playback order, which is their order on the disc.
class CVOBSNode : public PlanNode<CVideoNode> {
public:
    using PlanNode::PlanNode;

    CDomainNode& GetDomain() const;

    CBlockNode& AppendBlock(BlockType type, bool seamless = false);
    void RemoveLastBlock() { blocks_.pop_back(); }
    std::deque<CBlockNode>& GetBlockNodes() { return blocks_; }
    const std::deque<CBlockNode>& GetBlockNodes() const { return blocks_; }

    /// The VOBs of all blocks, in order.
    std::vector<CVNode*> ListVNodes();

    std::uint32_t GetBlockCount() const { return static_cast<std::uint32_t>(blocks_.size()); }
    std::uint32_t GetVNodeCount() const { return SumOver(blocks_, &CBlockNode::GetVNodeCount); }
    std::uint32_t GetVOBUCount() const { return SumOver(blocks_, &CBlockNode::GetVOBUCount); }
    /// The size in sectors, once multiplexed.
    std::uint32_t GetPackCount() const { return SumOver(blocks_, &CBlockNode::GetPackCount); }
    bool IsEmpty() const { return GetPackCount() == 0; }

    /// Both numbers count from 1, the first across all blocks. Throws when there is no such cell.
    const CCellNode& FindCell(std::uint16_t vob_number, std::uint8_t cell_number) const;

    /// Whether the domain's video has line-21 captions for `field` 1, or for the other one.
    bool GetSegmentFlag(int field) const { return segment_flags_[field == 1 ? 0 : 1]; }
    void SetSegmentFlag(int field, bool value) { segment_flags_[field == 1 ? 0 : 1] = value; }

    AssetComplianceLevel GetAssetCompliance() const { return asset_compliance_; }
    void SetAssetCompliance(AssetComplianceLevel level) { asset_compliance_ = level; }

private:
    std::deque<CBlockNode> blocks_;
    std::array<bool, 2> segment_flags_{};
    AssetComplianceLevel asset_compliance_ = AssetComplianceLevel::Strict;
};

/// A share of `whole` for each VOB, in order.
std::vector<Tickler> DivideByPlayTime(const Tickler& whole, CVOBSNode& vobs);

std::ostream& operator<<(std::ostream& out, const CVOBSNode& vobs);
