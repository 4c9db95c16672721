/*
 * Turns the planned blocks into nodes of the volume plan, then points the navigation at them.
 * `BuildBlocks` numbers the VOBs and may replace a new block by an equal earlier one, so it
 * returns a table from planned VOB number to final VOB ID. `FillNavCells` needs that table, and so
 * can run only when all blocks are built. The comparisons at the end decide which blocks are
 * equal, and leave out IDs, which differ between any two blocks of one list.
 */
#include "dvd/plan/blocks/vob_planner.h"

#include <algorithm>

#include "dvd/plan/blocks/es_plan_builder.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"

namespace {

// The commands of the buttons are compiled into the VOB, from the program chain that owns the highlight.
bool SameButtons(const CESTrack& a, const CESTrack& b) {
    // Tracks other than highlights pass here, as the plans' own comparison has already dealt with
    // them. Highlights must come from the same program chains, segment by segment.
    return Stream::StreamFamily(a.format) != Stream::eStreamClassHLI ||
           std::ranges::equal(a.segments, b.segments, {}, &CESSegment::pgcRef, &CESSegment::pgcRef);
}

bool SameStreams(const CESPlan* a, const CESPlan* b) {
    // Two missing plans are equal, but a missing one never equals a present one.
    if (!a || !b) return a == b;
    return *a == *b && std::ranges::equal(a->GetTracks(), b->GetTracks(), SameButtons);
}

// Start times need no check: they are sums of the play times before, which are compared cell by
// cell.
bool SameCell(const CCellNode& a, const CCellNode& b) {
    return a.GetPlayTime() == b.GetPlayTime() && a.GetUOPMask() == b.GetUOPMask();
}

void BuildCells(const VOBPlan& plan, CVNode& vob) {
    for (const CellPlan& cell_plan : plan) {
        // The cell is appended before the count is read, so IDs start at 1 and only the first cell
        // restarts the clock. The VOB's play time serves as a running total: cells of 900 and 600
        // ticks start at 0 and 900 and leave it at 1500.
        CCellNode& cell = vob.AppendCell();
        cell.SetCellID(static_cast<std::uint8_t>(vob.GetCellCount()));
        cell.SetDiscontinuity(vob.GetCellCount() == 1);
        cell.SetStartTime(vob.GetPlayTime());
        cell.SetPlayTime(cell_plan.duration);
        cell.SetGroupSize(static_cast<std::uint8_t>(cell_plan.angle_count));
        cell.SetUOPMask(cell_plan.uop_mask);
        vob.SetPlayTime(cell.GetStopTime());
    }
}

void AttachESPlan(const VOBPlan& plan, CVNode& vob) {
    const CVOBSNode& vobs = vob.GetVOBS();
    ref_ptr<CESPlan> streams = BuildESPlan(plan, vobs.GetSegmentFlag(1), vobs.GetSegmentFlag(2));
    // Must come before the check, which looks up the place of a bad number in the project.
    streams->SetVolumePlan(&vobs.GetDomain().GetVolumePlan());
    CheckStreamNumbers(*streams);
    vob.SetAudioBound(CountESPlanAudioTracks(*streams));
    vob.SetESPlan(std::move(streams));
}

BlockType TypeOf(const BlockPlan& plan) {
    // An angle block is reported as such even if it is also marked as interleaved.
    if (plan.angle) return BlockType::Angle;
    return plan.interleaved ? BlockType::Interleaved : BlockType::Contiguous;
}

void AppendBlock(const BlockPlan& plan, const std::vector<VOBPlan>& vob_plans, CVOBSNode& vobs) {
    // Planned VOB numbers count from 1, so 1 is taken off for the index.
    const VOBPlan& first = vob_plans.at(plan.first_vob - 1);
    // Read before the block is added, so that IDs continue from the earlier blocks: after 4 VOBs,
    // a block of 3 gets 5, 6 and 7.
    const std::uint32_t vobs_before = vobs.GetVNodeCount();
    CBlockNode& block = vobs.AppendBlock(TypeOf(plan), !first.empty() && first.front().seamless);
    for (std::uint32_t index = 0; index < plan.vob_count; ++index) {
        const VOBPlan& vob_plan = vob_plans.at(plan.first_vob - 1 + index);
        CVNode& vob = block.AppendVNode();
        vob.SetVOBID(vobs_before + index + 1);
        if (plan.angle) vob.SetAngleNumber(static_cast<std::uint8_t>(index + 1));
        BuildCells(vob_plan, vob);
        AttachESPlan(vob_plan, vob);
    }
}

// Drops the last block if an earlier one can play in its place. Returns the one that is to play.
const CBlockNode& ShareLastBlock(CVOBSNode& vobs) {
    const CBlockNode& last = vobs.GetBlockNodes().back();
    for (const CBlockNode& block : vobs.GetBlockNodes()) {
        if (&block == &last || !SameBlock(block, last)) continue;
        // The removal destroys `last`, so the function has to return at once and with the earlier
        // block.
        vobs.RemoveLastBlock();
        return block;
    }
    return last;
}

// Returns the VOB ID that each of the collection's VOBs has got.
std::vector<std::uint16_t> BuildBlocks(const BlockPlanCollection& collection, CVOBSNode& vobs,
                                       bool share_blocks) {
    // Entry n - 1 belongs to planned VOB n, which holds only if the blocks list their VOBs in
    // number order. With three blocks of one VOB each, the third equal to the first, the table
    // reads 1, 2, 1. The next new VOB then gets ID 3, as the dropped one no longer counts.
    std::vector<std::uint16_t> vob_ids;
    for (const BlockPlan& plan : collection.blocks) {
        AppendBlock(plan, collection.vobs, vobs);
        const CBlockNode& block = share_blocks ? ShareLastBlock(vobs) : vobs.GetBlockNodes().back();
        for (const CVNode& vob : block.GetVNodes())
            vob_ids.push_back(static_cast<std::uint16_t>(vob.GetVOBID()));
    }
    return vob_ids;
}

CellRefNode& AppendCellRef(PGNode& program, const EntryPointEditor& entry) {
    CellRefNode& reference = program.AppendCellRef();
    reference.SetEntryPointName(entry.Name());
    reference.SetAccessRestrictionFlag(entry.GetAccessRestrictionFlag());
    reference.SetSeamlessFlag(entry.GetSeamlessFlag());
    reference.SetStillTime(static_cast<std::uint8_t>(entry.GetStillTime()));
    reference.SetVOBUStill(entry.GetVOBUStill());
    return reference;
}

void FillNavCells(const PGCPlanningRecord& record, const std::vector<std::uint16_t>& vob_ids,
                  const PGCEditor& pgc, PGCNode& node) {
    // Commands are numbered from 1 within a program chain, and 0 means none: cells with, without
    // and with a command get 1, 0 and 2.
    std::uint16_t command_count = 0;
    for (std::size_t index = 0; index < record.programs.size(); ++index) {
        for (const CellPlanningRecord& cell : record.programs[index].cells) {
            const EntryPointEditor entry = pgc.GetEntryPoint(cell.name);
            // The angles of a cell share its one command.
            const std::uint16_t command_number = entry.CellHasCommand() ? ++command_count : 0;
            for (const CellPiece& piece : cell.pieces) {
                // The program must already exist in the node, as `at` throws for a missing one.
                // Each piece gets its own reference with the settings of the one entry point.
                CellRefNode& reference = AppendCellRef(node.GetPGNodes().at(index), entry);
                reference.SetVOBAndCell(vob_ids.at(piece.vob_number - 1),
                                        static_cast<std::uint8_t>(piece.cell_id));
                reference.SetCellCommandNumber(command_number);
            }
        }
    }
}

}  // namespace

void VobPlanner::Plan(const BlockPlanCollection& collection, CVOBSNode& vobs, NavNode& nav) {
    const ZREditor& project = vobs.GetDomain().GetVolumePlan().GetZREditor();
    const bool single_layer = project.GetVolInfo().GetDiscLayerCount() < DDPMasterDefs::eDiscLayerCount::Dual;
    const std::vector<std::uint16_t> vob_ids = BuildBlocks(collection, vobs, single_layer);

    // Runs on across language units, so the records must be in the same order as the program
    // chains of `nav`.
    std::size_t index = 0;
    for (LUNode& unit : nav.GetLUNodes()) {
        for (PGCNode& node : unit.GetPGCNodes()) {
            FillNavCells(collection.pgcs.at(index++), vob_ids, project.GetPGC(node.GetRef()), node);
        }
    }
}

// Angle numbers are not compared here. `SameBlock` pairs VOBs by position, which is also what sets
// those numbers.
bool SameVOB(const CVNode& a, const CVNode& b) {
    return a.GetPlayTime() == b.GetPlayTime() && std::ranges::equal(a.GetCells(), b.GetCells(), SameCell) &&
           SameStreams(a.GetESPlanPt(), b.GetESPlanPt());
}

bool SameBlock(const CBlockNode& a, const CBlockNode& b) {
    return a.GetBlockType() == b.GetBlockType() && std::ranges::equal(a.GetVNodes(), b.GetVNodes(), SameVOB);
}
