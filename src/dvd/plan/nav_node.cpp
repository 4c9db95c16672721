/*
 * Answers questions about the navigation tree: which cell a reference means, how long programs and
 * chains play, and where a chain or cell is found. References hold only IDs, so each lookup climbs
 * to the domain's VOB set, and play times are computed afresh on each call. Angles of one cell are
 * references in a row that play in parallel, so they count once in any time.
 */
#include "dvd/plan/nav_node.h"

#include <algorithm>

#include "core/errors/plan_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/plan/video_node.h"

namespace {

// At least 1, so that a walk that steps by this count always advances.
std::size_t AngleCount(const CCellNode& cell) { return std::max<std::size_t>(cell.GetGroupSize(), 1); }

// How long the program chain plays before it comes to `wanted`, in whichever angle.
std::optional<Ticks> FindOffset(const PGCNode& pgc, const CCellNode& wanted) {
    Ticks offset = 0;
    for (const PGNode& program : pgc.GetPGNodes()) {
        std::size_t angles_left = 0;
        for (const CellRefNode& reference : program.GetCellRefs()) {
            const CCellNode& cell = reference.GetCell();
            // Cells are compared by address, and the first place wins if the chain plays a cell
            // twice.
            if (&cell == &wanted) return offset;
            // The offset moves on only after the last angle. If three angles of 10 ticks start at
            // 50, all three are found at 50 and the next cell at 60.
            if (angles_left == 0) angles_left = AngleCount(cell);
            if (--angles_left == 0) offset += cell.GetPlayTime();
        }
    }
    return std::nullopt;
}

}  // namespace

const CCellNode& CellRefNode::GetCell() const {
    // Climbs through program, program chain and language unit to the navigation root.
    const NavNode& nav = GetParent().GetParent().GetParent().GetParent();
    return nav.GetParent().GetVOBS().FindCell(vob_id_, cell_id_);
}

std::vector<const CCellNode*> PGNode::ListPlayedCells() const {
    std::vector<const CCellNode*> played;
    for (std::size_t index = 0; index < cells_.size();) {
        const CCellNode& cell = cells_[index].GetCell();
        played.push_back(&cell);
        index += AngleCount(cell);
        // A cell of three angles with only two references left steps past the end and ends up
        // here.
        if (index > cells_.size()) QK_X::Throw(msg::kBrokenAngleGroup);
    }
    return played;
}

Ticks PGNode::GetPlayTime() const {
    Ticks sum = 0;
    for (const CCellNode* cell : ListPlayedCells()) sum += cell->GetPlayTime();
    return sum;
}

Ticks PGCNode::GetPlayTime() const {
    Ticks sum = 0;
    for (const PGNode& program : programs_) sum += program.GetPlayTime();
    return sum;
}

const PGCNode* LUNode::FindPGCNode(const std::string& name, bool throw_if_missing) const {
    const auto found = std::ranges::find(pgcs_, name, &PGCNode::GetRef);
    if (found != pgcs_.end()) return &*found;
    if (throw_if_missing) ThrowPGCReferenceNotFound(name);
    return nullptr;
}

const PGCNode* NavNode::FindPGCNode(const std::string& name, bool throw_if_missing) const {
    for (const LUNode& unit : units_) {
        // Doesn't throw here, so that the remaining units are still searched.
        if (const PGCNode* pgc = unit.FindPGCNode(name)) return pgc;
    }
    if (throw_if_missing) ThrowPGCReferenceNotFound(name);
    return nullptr;
}

PGCNode& NavNode::AppendTitlePGCNode() {
    if (units_.empty()) AppendLUNode();
    return units_.front().AppendPGCNode();
}

const std::deque<PGCNode>& NavNode::GetPGCNodes() const {
    if (units_.empty()) QK_X::Throw(msg::kNoLanguageUnits);
    return units_.front().GetPGCNodes();
}

std::optional<NavNode::CellPlace> NavNode::FindPGCNodeOfCell(const CCellNode& cell) const {
    for (const PGCNode& pgc : GetPGCNodes()) {
        if (const std::optional<Ticks> offset = FindOffset(pgc, cell)) return CellPlace{&pgc, *offset};
    }
    return std::nullopt;
}

void ThrowPGCReferenceNotFound(const std::string& name) {
    QK_X::ThrowDVDErr(msg::kInconsistency, "ERROR: PGC Reference '" + name + "' not found.\n");
}
