/*
 * Cuts one domain into cells, and gathers these into VOBs and blocks. For each program chain,
 * `PlanPGC` makes programs and cells from the entry points, and then has the tracks cut at the
 * cells' boundaries. When that is done for the whole domain, `GroupCellsIntoVOBs` goes through the
 * cells in order, opens a block where one cannot go on, and copies each cell into the VOBs of the
 * current block. Program nodes are appended to the navigation tree on the way, so a second run
 * over the same tree would add them again.
 */
#include "dvd/plan/blocks/block_planner.h"

#include <algorithm>
#include <array>

#include "core/errors/plan_messages.h"
#include "core/errors/project_fault.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "dvd/plan/blocks/track_cutter.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/dvdstructures/title_editor.h"
#include "model/project/root/zr_editor.h"
#include "sessions/pgc_stream_info.h"

namespace BlockPlanner {
namespace {

constexpr std::array kPlannedTrackTypes = {ETrackType::Video, ETrackType::Audio, ETrackType::Subpicture,
                                           ETrackType::Highlight};

// The number of pieces is not known beforehand, so each stands for this share of what remains.
constexpr double kProgressPerPiece = 0.01;

// When each entry point's cell starts, and then when the last one ends.
std::vector<Ticks> CellBoundaries(const PGCEditor& pgc, Ticks field_period) {
    // Three entry points give four times, and the cell of entry point i lasts from time i to time
    // i + 1.
    std::vector<Ticks> times;
    for (const EntryPointEditor& entry : pgc.GetEntryPointArray()) {
        // The times are rounded, not the durations, so neighbouring cells meet exactly and
        // rounding errors do not add up over the chain.
        times.push_back(RoundSecondsToGrid(entry.GetPGCRelativeTime(), field_period));
    }
    times.push_back(RoundSecondsToGrid(PGCStreamInfo::CalcPGCPlayTime(pgc), field_period));
    return times;
}

// The programs and their cells, as yet without streams. Entry points before the first program make no cell.
PGCPlanningRecord OutlinePGC(const PGCEditor& pgc, const std::vector<Ticks>& boundaries, PGCNode& node) {
    // Only a movie chain is asked for its title, which gives the number of angles.
    PGCPlanningRecord record = {.name = pgc.Name(),
                                .angle_count = pgc.IsMoviePGC() ? pgc.GetTT().GetAGL_Ns() : 1};
    const std::uint32_t count = pgc.GetEPCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        const EntryPointEditor entry = pgc.GetEntryPoint(index);
        // An entry point that starts no program just adds a cell to the current one: a program
        // entry, a plain one and another program entry make two programs, with two cells and one.
        // Record and navigation tree grow together, so their programs stay in the same order.
        if (entry.IsProgramEntry()) {
            record.programs.push_back({.name = entry.GetDisplayName()});
            PGNode& program = node.AppendPGNode();
            program.SetPGRef(entry.Name());
            program.SetIsPtt(entry.GetIsPTT());
        }
        if (record.programs.empty()) continue;

        record.programs.back().cells.push_back({{
            .duration = boundaries[index + 1] - boundaries[index],
            .seamless = entry.GetSeamlessFlag(),
            .next_seamless = index + 1 < count && pgc.GetEntryPoint(index + 1).GetSeamlessFlag(),
            .name = entry.Name(),
            .angle_count = record.angle_count,
        }});
    }
    return record;
}

PGCPlanningRecord PlanPGC(const PGCEditor& pgc, PGCNode& node, const std::function<void()>& on_piece) {
    const Ticks field_period = PGCStreamInfo::IsNTSC(pgc) ? kNTSCFieldTicks : kPALFieldTicks;
    const std::vector<Ticks> boundaries = CellBoundaries(pgc, field_period);
    PGCPlanningRecord record = OutlinePGC(pgc, boundaries, node);

    // The pointers lead into `record`, so its outline must be complete before this list is made.
    std::vector<TimedCell> cells;
    for (CellPlanningRecord* cell : record.ListCells()) {
        // The start is found through the entry point that gave the cell its name. Counting cells
        // would not do, since entry points before the first program have none.
        cells.push_back({boundaries[pgc.GetEntryPoint(cell->name).Index()], cell});
    }
    const TrackArray tracks = pgc.GetTrackArray();
    for (const ETrackType type : kPlannedTrackTypes) {
        for (const TrackEditor& track : tracks.OfType(type))
            CutTrackIntoCells(track, cells, field_period, on_piece);
    }
    return record;
}

// This count is taken for the number of angles the cell needs, and may be lower than the title's.
std::uint32_t CountVideoKeys(const CellPlan& cell) {
    return static_cast<std::uint32_t>(
        std::ranges::count_if(cell.streams, [](const auto& stream) { return IsVideoKey(stream.first); }));
}

// The cell as the VOB of one angle has it. An angle without video of its own shows the first that there is.
CellPlan CopyAngleVideo(const CellPlan& cell, std::uint32_t angle) {
    const PlanningKey key = {Stream::eStreamClassMPEGVideo, angle};
    const auto video =
        cell.streams.contains(key) ? cell.streams.find(key) : cell.streams.lower_bound({key.format});

    CellPlan copy = cell;
    // Erased from the copy only, because `video` still points into the map of `cell`.
    std::erase_if(copy.streams, [](const auto& stream) { return IsVideoKey(stream.first); });
    // Borrowed video is stored under the key of the angle that shows it, so the VOB of angle 2 has
    // a key for angle 2 even with the pictures of angle 1.
    copy.streams.emplace(key, video->second);
    return copy;
}

void StartBlock(std::uint32_t angles, BlockPlanCollection& collection) {
    // Numbers start at 1: after five VOBs, a block of two angles gets VOBs 6 and 7. They are
    // created empty, for `PlaceCell` to fill.
    const auto first_vob = static_cast<std::uint32_t>(collection.vobs.size() + 1);
    collection.blocks.push_back(
        {.interleaved = angles > 1, .angle = angles > 1, .first_vob = first_vob, .vob_count = angles});
    collection.vobs.resize(collection.vobs.size() + angles);
}

// Appends the cell to each VOB of the last block.
void PlaceCell(CellPlanningRecord& cell, BlockPlanCollection& collection) {
    const BlockPlan& block = collection.blocks.back();
    for (std::uint32_t angle = 1; angle <= block.vob_count; ++angle) {
        // In a block that starts at VOB 6, angle 2 lies in VOB 7, which has index 6.
        const std::uint32_t vob_number = block.first_vob + angle - 1;
        VOBPlan& vob = collection.vobs[vob_number - 1];
        if (block.angle) {
            vob.push_back(CopyAngleVideo(cell, angle));
        } else {
            // Only the `CellPlan` part of the record is copied, without its pieces. The copy
            // counts one angle, while the record keeps the title's number.
            vob.emplace_back(cell).angle_count = 1;
        }
        // The cell was appended just before, so the VOB's size is its number, from 1.
        cell.pieces.push_back({vob_number, static_cast<std::uint32_t>(vob.size())});
    }

    // A player expects a cell for every angle of the title, so the missing ones repeat the first.
    while (block.angle &&
           cell.pieces.size() < std::min<std::size_t>(cell.angle_count, CVobuNode::kMaxAngles)) {
        // In a title of four angles, a cell that lies in VOBs 6 and 7 ends up with pieces in 6, 7,
        // 6 and 6. Outside a block of angles a cell keeps its single piece.
        cell.pieces.push_back(cell.pieces.front());
    }
}

void GroupCellsIntoVOBs(PGCPlanningRecord& pgc, BlockPlanCollection& collection) {
    // No cell that gets past the check below has 0 angles, so the first cell of a chain starts a
    // block even when it is marked seamless. No VOB thus runs from one chain into the next.
    std::uint32_t previous_angles = 0;
    for (CellPlanningRecord* cell : pgc.ListCells()) {
        const std::uint32_t angles = CountVideoKeys(*cell);
        // A count of 0 would make a block without VOBs, in which the cell would lie nowhere.
        if (angles == 0) {
            throw ProjectFault(QK_X(msg::kProgramWithoutVideo),
                               "a part of program chain " + pgc.name +
                                   " has no video to show, as every part of a disc needs (its video track)");
        }
        // A block's number of VOBs is fixed when it starts, so a change of angles needs a new one.
        // Seamless cells with 1, 1, 3 and 1 angles make three blocks, of VOB 1, VOBs 2 to 4, and
        // VOB 5.
        if (!cell->seamless || angles != previous_angles) StartBlock(angles, collection);
        PlaceCell(*cell, collection);
        previous_angles = angles;
    }
}

}  // namespace

BlockPlanCollection Plan(NavNode& nav, const Tickler& tickler) {
    const ZREditor& project = nav.GetParent().GetParent().GetVolumePlan().GetZREditor();
    double progress = 0;
    const auto report_piece = [&] {
        // The values run 0.01, 0.0199 and so on, ever more slowly towards 1, which is reported
        // when the plan is done.
        progress += (1 - progress) * kProgressPerPiece;
        tickler.Tickle(progress);
    };

    BlockPlanCollection collection;
    for (LUNode& unit : nav.GetLUNodes()) {
        for (PGCNode& node : unit.GetPGCNodes()) {
            collection.pgcs.push_back(PlanPGC(project.GetPGC(node.GetRef()), node, report_piece));
        }
    }
    for (PGCPlanningRecord& pgc : collection.pgcs) GroupCellsIntoVOBs(pgc, collection);
    tickler.Tickle(1.0);
    return collection;
}

}  // namespace BlockPlanner
