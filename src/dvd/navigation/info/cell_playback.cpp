/*
 * Builds the records that tell a player how long a cell plays, where its sectors are and how it
 * behaves. Flags, still time and command number come from the reference in the program, while
 * addresses and play time come from the cell it refers to, so one cell can be played with
 * different settings. The records follow the order of the references, and angle blocks are marked
 * in a pass over them.
 */
#include "dvd/navigation/info/cell_playback.h"

#include <algorithm>

#include "dvd/plan/block_node.h"
#include "dvd/plan/nav_node.h"

namespace {

const CBlockNode& BlockOf(const CCellNode& cell) { return cell.GetParent().GetParent(); }

C_CAT BuildCategory(const CellRefNode& reference, const CCellNode& cell) {
    C_CAT category;
    category.seamless_playback = reference.GetSeamlessFlag();
    category.interleaved = BlockOf(cell).IsInterleaved();
    category.stc_discontinuity = cell.GetDiscontinuity();
    category.seamless_angle_change = true;
    category.playback_mode = reference.GetVOBUStill();
    category.access_restricted = reference.GetAccessRestrictionFlag();
    category.still_time = reference.GetStillTime();
    category.command_number = reference.GetCellCommandNumber();
    return category;
}

// Searches from the back for the last VOBU that shares the unit number of the first: with units 4,
// 4, 5 it gives the last sector of the second VOBU. The list must not be empty; given that, the
// search at the latest stops at the first VOBU itself.
std::uint32_t EndOfFirstUnit(const std::deque<CVobuNode>& vobus) {
    return std::ranges::find(vobus.rbegin(), vobus.rend(), vobus.front().GetILVUNum(), &CVobuNode::GetILVUNum)
        ->GetLastLBN();
}

C_PBI DescribeCell(const CellRefNode& reference, VideoType video_type) {
    const CCellNode& cell = reference.GetCell();

    C_PBI playback;
    playback.category = BuildCategory(reference, cell);
    playback.playback_time = BuildPlaybackTime(cell.GetPlayTime(), video_type);
    if (const std::deque<CVobuNode>& vobus = cell.GetVOBUs(); !vobus.empty()) {
        playback.C_FVOBU_SA = vobus.front().GetLBN();
        // Only an interleaved cell has a first unit to end; for others the field is 0.
        playback.C_FILVU_EA = BlockOf(cell).IsInterleaved() ? EndOfFirstUnit(vobus) : 0;
        // Two addresses of the same VOBU: this one is where the last VOBU starts, the next is the
        // sector where it ends.
        playback.C_LVOBU_SA = vobus.back().GetLBN();
        playback.C_LVOBU_EA = vobus.back().GetLastLBN();
    }
    return playback;
}

}  // namespace

PGC_PB_TM BuildPlaybackTime(Ticks time, VideoType video_type) {
    const bool ntsc = video_type == VideoType::NTSC;
    const HMSF parts = TicksToHMSF(time, ntsc ? VideoType::NTSC : VideoType::PAL);

    PGC_PB_TM record;
    record.hours.SetBCD(parts.hours);
    record.minutes.SetBCD(parts.minutes);
    record.seconds.SetBCD(parts.seconds);
    record.frames.SetFrameBCD(parts.frames);
    record.frame_rate = ntsc ? PGC_PB_TM::FrameRate::Fps30 : PGC_PB_TM::FrameRate::Fps25;
    return record;
}

C_PBIT BuildCellPlayback(const PGNode& program, VideoType video_type) {
    C_PBIT cells;
    // Counted by reference, since an angle without video of its own plays the VOB of the first.
    std::uint32_t angle = 0;
    for (const CellRefNode& reference : program.GetCellRefs()) {
        // The reference points into the list that is being built, so it is used only until the
        // next record is added, which may move the records.
        C_CAT& category = cells.emplace_back(DescribeCell(reference, video_type)).category;
        const CCellNode& cell = reference.GetCell();
        if (BlockOf(cell).GetBlockType() != BlockType::Angle) continue;

        // In a group of 3 the counter makes the records First, Middle and Last, then returns to 0
        // for the next group. First is tested before Last, so a group of 1 is marked First. The
        // references of one group must come complete, or the count runs on into the next.
        const bool last = ++angle >= cell.GetGroupSize();
        category.block_type = C_CAT::BlockType::Angle;
        category.block_mode = angle == 1 ? BlockMode::First : last ? BlockMode::Last : BlockMode::Middle;
        if (last) angle = 0;
    }
    return cells;
}

// The IDs are those of the cell referred to, so references that share a cell get the same
// position. They are the same pair that the cell address table carries, which ties the two
// together.
C_POSI BuildCellPosition(const CellRefNode& reference) {
    const CCellNode& cell = reference.GetCell();

    C_POSI position;
    position.C_VOB_IDN = cell.GetParent().GetVOBID();
    position.C_IDN = cell.GetCellID();
    return position;
}
