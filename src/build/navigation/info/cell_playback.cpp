/*
 * Turns a cell of the plan into the playback, position and time records of a program chain. The
 * playback record combines flags, play time and sector addresses, and looks up from the cell to
 * its VOB and block for angles and interleaving. The plan is only read, so its sector and
 * interleaved unit numbers must be final before these records are built.
 */
#include "build/navigation/info/cell_playback.h"

#include <algorithm>

#include "build/plan/block_node.h"
#include "build/plan/nav_node.h"

namespace {

const CBlockNode& BlockOf(const CCellNode& cell) { return cell.GetParent().GetParent(); }

// Compares addresses, so vob must be the very element that its block holds and not a copy. A lone
// angle counts as First.
BlockMode PlaceAmongAngles(const CVNode& vob) {
    const std::deque<CVNode>& angles = vob.GetParent().GetVNodes();
    if (&vob == &angles.front()) return BlockMode::First;
    return &vob == &angles.back() ? BlockMode::Last : BlockMode::Middle;
}

C_CAT BuildCategory(const CellRefNode& reference, const CCellNode& cell) {
    C_CAT category;
    if (BlockOf(cell).GetBlockType() == BlockType::Angle) {
        category.block_type = C_CAT::BlockType::Angle;
        category.block_mode = PlaceAmongAngles(cell.GetParent());
    }
    // Flags read from the reference belong to this use of the cell, so two references to one cell
    // may differ in them; interleaving and discontinuity come from the plan and are the same for
    // both.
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

// Searches backwards for the last VOBU with the unit number of the first: for numbers 1, 1, 1, 2,
// 2 the result is the last sector of the third. vobus must not be empty; its front then guarantees
// a match.
std::uint32_t EndOfFirstUnit(const std::deque<CVobuNode>& vobus) {
    return std::ranges::find(vobus.rbegin(), vobus.rend(), vobus.front().GetILVUNum(), &CVobuNode::GetILVUNum)
        ->GetLastLBN();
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

C_PBI BuildCellPlayback(const CellRefNode& reference, VideoType video_type) {
    const CCellNode& cell = reference.GetCell();

    C_PBI playback;
    playback.category = BuildCategory(reference, cell);
    playback.playback_time = BuildPlaybackTime(cell.GetPlayTime(), video_type);
    if (const std::deque<CVobuNode>& vobus = cell.GetVOBUs(); !vobus.empty()) {
        playback.C_FVOBU_SA = vobus.front().GetLBN();
        playback.C_FILVU_EA = BlockOf(cell).IsInterleaved() ? EndOfFirstUnit(vobus) : 0;
        playback.C_LVOBU_SA = vobus.back().GetLBN();
        playback.C_LVOBU_EA = vobus.back().GetLastLBN();
    }
    return playback;
}

C_POSI BuildCellPosition(const CellRefNode& reference) {
    const CCellNode& cell = reference.GetCell();

    C_POSI position;
    position.C_VOB_IDN = cell.GetParent().GetVOBID();
    position.C_IDN = cell.GetCellID();
    return position;
}
