/*
 * Lists where each cell of a block lies on the disc, as runs of sectors. A cell outside
 * interleaving is one run. In an interleaved block a cell is broken up by the units of the other
 * VOBs, so the VOBUs are first grouped into units and each unit then yields its pieces.
 */
#include "dvd/navigation/info/cell_address_enumerator.h"

#include <algorithm>

#include "dvd/plan/block_node.h"

namespace {

void AddPiece(std::vector<CPI>& pieces, const CVNode& vob, std::uint32_t cell_id, std::uint32_t first_sector,
              std::uint32_t last_sector) {
    CPI& piece = pieces.emplace_back();
    piece.C_VOB_IDN = vob.GetVOBID();
    piece.C_IDN = cell_id;
    piece.start_sector = first_sector;
    piece.end_sector = last_sector;
}

void AddWholeCells(std::vector<CPI>& pieces, const CVNode& vob) {
    for (const CCellNode& cell : vob.GetCells()) {
        // The last sector is inclusive: a cell of 20 packs at sector 100 ends at 119.
        AddPiece(pieces, vob, cell.GetCellID(), cell.GetLBN(), cell.GetLBN() + cell.GetPackCount() - 1);
    }
}

struct InterleavedUnit {
    const CVobuNode* first;
    const CVobuNode* last;
};

// Groups neighbouring VOBUs with the same unit number, across cell borders too. With units 1, 1, 2
// in cell 1 and 2, 3 in cell 2, there are three units, the second of which begins in cell 1 and
// ends in cell 2.
std::vector<InterleavedUnit> ListUnits(const CVNode& vob) {
    std::vector<InterleavedUnit> units;
    for (const CCellNode& cell : vob.GetCells()) {
        for (const CVobuNode& vobu : cell.GetVOBUs()) {
            if (units.empty() || units.back().last->GetILVUNum() != vobu.GetILVUNum()) {
                units.push_back({&vobu, &vobu});
            }
            units.back().last = &vobu;
        }
    }
    return units;
}

void AddInterleavedUnits(std::vector<CPI>& pieces, const CVNode& vob) {
    for (const auto& [first, last] : ListUnits(vob)) {
        // Counts through the cell IDs from the first VOBU to the last, so it needs IDs that rise
        // by one within a VOB. The example above gives four pieces, unit 2 being listed for both
        // cells.
        for (std::uint32_t cell_id = first->GetCellID(); cell_id <= last->GetCellID(); ++cell_id) {
            AddPiece(pieces, vob, cell_id, first->GetLBN(), last->GetLastLBN());
        }
    }
}

bool HasVOBUs(const CVNode& vob) {
    return vob.GetCellCount() > 0 && vob.GetCells().front().GetVOBUCount() > 0;
}

}  // namespace

std::vector<CPI> CellAddressEnumerator::Enumerate(const CBlockNode& block) {
    // One VOB without VOBUs turns the whole block to whole cells: such a VOB has no units and
    // would otherwise drop out of the table.
    const bool in_units = block.IsInterleaved() && std::ranges::all_of(block.GetVNodes(), HasVOBUs);
    std::vector<CPI> pieces;
    for (const CVNode& vob : block.GetVNodes()) (in_units ? AddInterleavedUnits : AddWholeCells)(pieces, vob);
    return pieces;
}
