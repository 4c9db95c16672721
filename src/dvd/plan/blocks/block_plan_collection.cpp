/*
 * Lists the cells of a program chain, and prints a plan as text. The operators build on one
 * another: that of the collection gives a short list of where the cells lie, then the blocks, then
 * the program chains in full with the streams of their cells. `setw` holds for one item only, so
 * it is repeated before each padded one.
 */
#include "dvd/plan/blocks/block_plan_collection.h"

#include <iomanip>
#include <ostream>

namespace {

constexpr int kNameWidth = 32;
constexpr int kTimeWidth = 12;

const char* Word(bool flag) { return flag ? "true" : "false"; }

// The short form: names and places, without durations or streams.
void ListPieces(std::ostream& out, const PGCPlanningRecord& pgc) {
    out << pgc.name << '\n';
    for (const PGPlanningRecord& program : pgc.programs) {
        out << '\t' << program.name << '\n';
        for (const CellPlanningRecord& cell : program.cells) {
            for (const CellPiece& piece : cell.pieces) out << piece;
        }
    }
}

}  // namespace

// The pointers lead into the vectors of this record, so they hold only until a program or cell is
// added or removed. What is changed through them changes the record, and `BlockPlanner` fills in
// streams and pieces that way.
std::vector<CellPlanningRecord*> PGCPlanningRecord::ListCells() {
    std::vector<CellPlanningRecord*> cells;
    for (PGPlanningRecord& program : programs) {
        for (CellPlanningRecord& cell : program.cells) cells.push_back(&cell);
    }
    return cells;
}

std::ostream& operator<<(std::ostream& out, const SegmentPlanningRecord& record) {
    const CESSegment& segment = record.segment;
    return out << "\t\t\t" << std::setw(kNameWidth) << record.stream_name << std::setw(kTimeWidth)
               << segment.startTime << std::setw(kTimeWidth) << segment.VOBOffset << std::setw(kNameWidth)
               << segment.duration << std::setw(kTimeWidth) << segment.SFRef << segment.StreamID << '\n';
}

std::ostream& operator<<(std::ostream& out, const CellPlan& cell) {
    // The two flags are printed without a gap, so a seamless cell before one that is not reads
    // "truefalse".
    out << "\t\tCell:  " << cell.name << '\t' << Word(cell.seamless) << Word(cell.next_seamless)
        << std::setw(kTimeWidth) << cell.duration << std::setw(5) << cell.angle_count << '\n';
    // The key itself is not printed. Streams come in the order of their keys, with an empty line
    // after each.
    for (const auto& [key, records] : cell.streams) {
        for (const SegmentPlanningRecord& record : records) out << record;
        out << '\n';
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const CellPiece& piece) {
    return out << "\t\tVOBID = " << std::setw(4) << piece.vob_number << " CellID = " << std::setw(4)
               << piece.cell_id << '\n';
}

std::ostream& operator<<(std::ostream& out, const PGCPlanningRecord& pgc) {
    out << std::setw(kNameWidth) << pgc.name << '\n';
    for (const PGPlanningRecord& program : pgc.programs) {
        out << '\t' << std::setw(kNameWidth) << program.name << '\n';
        for (const CellPlanningRecord& cell : program.cells) {
            // A record of the program chain lies in no VOB itself; its pieces do.
            out << "\t\tVOB 0\tCell 0\n\t\t    ";
            for (const CellPiece& piece : cell.pieces) out << piece;
            // The cell is printed by the operator of its base `CellPlan`, which knows no pieces,
            // so these are written before it.
            out << '\n' << cell;
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const BlockPlan& block) {
    // `angle` is tested first because a block of angles has `interleaved` set as well, and would
    // otherwise be printed as "Interleaved".
    const char* kind = block.angle ? "Angle" : block.interleaved ? "Interleaved" : "Contiguous";
    return out << kind << " Block.First VOB:  " << block.first_vob << ".\tNum VOBs:  " << block.vob_count
               << ".\n";
}

std::ostream& operator<<(std::ostream& out, const BlockPlanCollection& collection) {
    for (const PGCPlanningRecord& pgc : collection.pgcs) ListPieces(out, pgc);
    out << '\n';
    for (const BlockPlan& block : collection.blocks) out << block;
    out << '\n';
    for (const PGCPlanningRecord& pgc : collection.pgcs) out << pgc;
    return out << '\n';
}
