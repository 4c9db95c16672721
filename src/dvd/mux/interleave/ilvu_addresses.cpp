/*
 * Groups the VOBUs of each VOB into runs with the same unit number and writes the addresses a
 * player jumps by, as distances in sectors from the VOBU that holds them. Unit numbers, LBNs and
 * pack counts must therefore be final. Interleaved blocks get links to the next unit, angle blocks
 * also links to the other angles, and a contiguous block just has the ends of its pre-unit marked.
 */
#include "dvd/mux/interleave/ilvu_addresses.h"

#include <span>
#include <vector>

#include "dvd/plan/vobs_node.h"
#include "dvd/plan/vobu_iterator.h"

namespace {

// Consecutive VOBUs of one VOB with the same unit number.
struct Unit {
    // Holds at least one VOBU, since ListUnits fills a unit as soon as it opens it. The VOBUs
    // belong to the VOB.
    std::vector<CVobuNode*> vobus;

    std::uint32_t Start() const { return vobus.front()->GetLBN(); }
    // One past the last sector: a last VOBU at 500 with 40 packs gives 540.
    std::uint32_t End() const { return vobus.back()->GetLBN() + vobus.back()->GetPackCount(); }
    std::uint16_t Size() const { return static_cast<std::uint16_t>(End() - Start()); }

    void MarkEnds() const {
        vobus.front()->SetUnitStart(true);
        vobus.back()->SetUnitEnd(true);
    }
};

using Units = std::vector<Unit>;

Units ListUnits(CVNode& vob) {
    Units units;
    for (CVobuNode& vobu : VOBUIterator(vob)) {
        if (units.empty() || units.back().vobus.back()->GetILVUNum() != vobu.GetILVUNum())
            units.emplace_back();
        units.back().vobus.push_back(&vobu);
    }
    return units;
}

void MarkPreUnit(CBlockNode& block) {
    // A contiguous block has a single VOB, and its pre-unit can only be the last run. The VOB must
    // have a VOBU.
    const Unit last = ListUnits(block.GetVNodes().front()).back();
    if (last.vobus.front()->GetILVUNum() == CVobuNode::kPreUnit) last.MarkEnds();
}

// `next` is null in the last unit.
void LinkToNextUnit(const Unit& unit, const Unit* next) {
    unit.MarkEnds();
    for (CVobuNode* vobu : unit.vobus) {
        // Points at the last sector of the unit, hence the 1. In a unit from 1000 up to 1100, a
        // VOBU at 1040 gets 59; if the next unit starts at 1300, its distance is 260.
        vobu->SetILVUEnd(unit.End() - 1 - vobu->GetLBN());
        vobu->SetNextILVUStart(next ? next->Start() - vobu->GetLBN() : kNoNextILVUStart);
        vobu->SetNextILVUSize(next ? next->Size() : kNoNextILVUSize);
    }
}

// An angle can be changed only within a cell.
void LinkToAngles(const Unit& unit, const Unit* next, std::span<const Units> angles, std::size_t next_index) {
    for (CVobuNode* vobu : unit.vobus) {
        // The cell is compared with that of the next unit in the same VOB, as a change of angle
        // takes effect there.
        const bool in_cell = next && next->vobus.front()->GetCellID() == vobu->GetCellID();
        for (std::size_t angle = 0; angle < angles.size(); ++angle) {
            // Reads the unit of the same index in every angle, so the angles must have equal
            // numbers of units, as planning in common rounds gives them. The VOBU's own angle is
            // among them and gets its own next unit.
            vobu->SetAngleAddress(
                angle, in_cell ? angles[angle][next_index].Start() - vobu->GetLBN() : kNoAngleDestination);
            vobu->SetAngleSize(angle, in_cell ? angles[angle][next_index].Size() : 0);
        }
    }
}

void FillInterleaveAddresses(CBlockNode& block) {
    std::vector<Units> angles;
    // The units of every VOB are listed before the first link is made, because LinkToAngles looks
    // into the other angles.
    for (CVNode& vob : block.GetVNodes()) angles.push_back(ListUnits(vob));

    for (const Units& units : angles) {
        for (std::size_t index = 0; index < units.size(); ++index) {
            const Unit* next = index + 1 < units.size() ? &units[index + 1] : nullptr;
            LinkToNextUnit(units[index], next);
            if (block.GetBlockType() == BlockType::Angle) LinkToAngles(units[index], next, angles, index + 1);
        }
    }
}

}  // namespace

void ComputeILVUAddresses(CVOBSNode& vobs) {
    for (CBlockNode& block : vobs.GetBlockNodes()) {
        if (block.GetBlockType() == BlockType::Contiguous) {
            MarkPreUnit(block);
        } else {
            FillInterleaveAddresses(block);
        }
    }
}
