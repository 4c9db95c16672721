#include "model/project/navigation/entry_point_array.h"

#include <cmath>
#include <limits>

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"

const EditorPrototypes<EntryPointArray> kPrototypes;

EntryPointEditor EntryPointArray::GetFirstInRange(double from, double to) const {
    return FirstIf(*this, [&](const EntryPointEditor& entry) {
        const double time = entry.GetPGCRelativeTime();
        return from <= time && time <= to;
    });
}

EntryPointEditor EntryPointArray::GetLastInRange(double from, double to) const {
    EntryPointEditor last;
    for (const EntryPointEditor& entry : *this) {
        const double time = entry.GetPGCRelativeTime();
        if (time > to) break;
        if (time >= from) last = entry;
    }
    return last;
}

EntryPointEditor EntryPointArray::GetNearest(double time) const {
    EntryPointEditor nearest;
    double least_distance = std::numeric_limits<double>::infinity();
    for (const EntryPointEditor& entry : *this) {
        const double distance = std::abs(entry.GetPGCRelativeTime() - time);
        if (distance < least_distance) {
            nearest = entry;
            least_distance = distance;
        }
    }
    return nearest;
}

EntryPointEditor EntryPointArray::InsertAtTime(double time) const {
    const auto is_later = [&](const EntryPointEditor& other) { return other.GetPGCRelativeTime() > time; };
    const EntryPointEditor entry = Insert(FirstIndexIf(*this, is_later));
    entry.SetPGCRelativeTime(time);
    return entry;
}

bool EntryPointArray::ReInsert(const EntryPointEditor& entry) const {
    return MoveIntoOrder(*this, entry, &EntryPointEditor::GetPGCRelativeTime);
}

std::uint32_t EntryPointArray::PTTCount() const { return CountIf(*this, &EntryPointEditor::GetIsPTT); }

EntryPointEditor EntryPointArray::GetPTT(std::uint32_t n) const {
    return NthIf(*this, &EntryPointEditor::GetIsPTT, n);
}

std::uint32_t EntryPointArray::GetPTTNumber(const std::string& name) const {
    std::uint32_t chapter = 0;
    for (const EntryPointEditor& entry : *this) {
        if (entry.GetIsPTT()) ++chapter;
        if (entry.Name() == name) return chapter;
    }
    return 0;
}

std::optional<EntryPointArray::CellRange> EntryPointArray::GetProgramCellRange(std::uint32_t program) const {
    if (program == 0) return std::nullopt;
    const EntryPointEditor start = NthIf(*this, &EntryPointEditor::IsProgramEntry, program - 1);
    if (!start.IsValid()) return std::nullopt;

    // The index of the next program's entry point is the number of the cell before it.
    const std::uint32_t first = start.Index() + 1;
    return CellRange{first, FirstIndexIf(*this, &EntryPointEditor::IsProgramEntry, first)};
}
