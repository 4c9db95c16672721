/*
 * Appends blocks to a VOB set, each linked to the one before it, and lists or looks up VOBs across
 * the block boundaries.
 */
#include "dvd/plan/vobs_node.h"

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "dvd/plan/video_node.h"

CDomainNode& CVOBSNode::GetDomain() const { return GetParent().GetParent(); }

CBlockNode& CVOBSNode::AppendBlock(BlockType type, bool seamless) {
    // The address of the predecessor stays valid because a deque does not move its elements when
    // it grows at the end.
    CBlockNode& block = blocks_.emplace_back(*this, blocks_.empty() ? nullptr : &blocks_.back());
    block.SetBlockType(type);
    block.SetBlockFlag(seamless);
    return block;
}

std::vector<CVNode*> CVOBSNode::ListVNodes() {
    std::vector<CVNode*> vobs;
    for (CBlockNode& block : blocks_) {
        for (CVNode& vob : block.GetVNodes()) vobs.push_back(&vob);
    }
    return vobs;
}

const CCellNode& CVOBSNode::FindCell(std::uint16_t vob_number, std::uint8_t cell_number) const {
    // Counts down block by block: with blocks of 2 and 3 VOBs, number 4 gives index 3, then 1, the
    // second VOB of the second block. Number 0 wraps to a huge index and ends in `kVOBNotFound`.
    std::uint32_t index = vob_number - 1u;
    for (const CBlockNode& block : blocks_) {
        if (index < block.GetVNodeCount()) {
            const CVNode& vob = block.GetVNodes()[index];
            if (cell_number == 0 || cell_number > vob.GetCellCount()) QK_X::Throw(msg::kCellNotFound);
            return vob.GetCells()[cell_number - 1];
        }
        index -= block.GetVNodeCount();
    }
    QK_X::Throw(msg::kVOBNotFound);
}

std::vector<Tickler> DivideByPlayTime(const Tickler& whole, CVOBSNode& vobs) {
    std::vector<double> seconds;
    for (const CVNode* vob : vobs.ListVNodes()) seconds.push_back(TicksToSeconds(vob->GetPlayTime()));
    return Divide(whole, seconds);
}
