#pragma once

#include <optional>
#include <string>

#include "model/project/navigation/entry_point_editor.h"

/// The entry points of a program chain in order of time; the one at index i begins cell i + 1.
///
/// Times are seconds from the start of the program chain. A search that finds nothing gives an invalid
/// editor.
class EntryPointArray : public EditorArray<EntryPointEditor> {
public:
    /// Cell numbers, from 1.
    struct CellRange {
        std::uint32_t first = 0;
        std::uint32_t last = 0;

        bool operator==(const CellRange&) const = default;
    };

    using EditorArray::EditorArray;

    // A range includes both its ends.
    EntryPointEditor GetFirstInRange(double from, double to) const;
    EntryPointEditor GetLastInRange(double from, double to) const;
    /// The earlier of two that are equally near.
    EntryPointEditor GetNearest(double time) const;

    /// The new entry point goes after any others at that time.
    EntryPointEditor InsertAtTime(double time) const;
    /// Puts an entry point whose time has changed back in order. Answers whether it had to move.
    bool ReInsert(const EntryPointEditor& entry) const;

    std::uint32_t PTTCount() const;
    /// Chapter `n`, counted from 0.
    EntryPointEditor GetPTT(std::uint32_t n) const;
    /// The chapter, from 1, in which the named entry point lies; 0 for an unknown name.
    std::uint32_t GetPTTNumber(const std::string& name) const;

    /// The cells of a program, which is counted from 1.
    std::optional<CellRange> GetProgramCellRange(std::uint32_t program) const;
};
