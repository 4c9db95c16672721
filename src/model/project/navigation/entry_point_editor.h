#pragma once

#include <string>

#include "model/project/navigation/command_editor.h"
#include "schema/deduva/entry_point.h"

class EntryPointArray;
class PGCEditor;

/// What an entry point starts.
enum class EPType : std::uint32_t {
    None = 0,
    ProgramEntry = 2,  ///< A cell and a program.
    JumpPoint = 3,     ///< A cell only.
};

/// The place where a cell of a program chain begins, and perhaps a program and a chapter with it.
class EntryPointEditor : public Deduva::EntryPointEditorBase {
public:
    /// The still time that lasts until the viewer acts.
    static constexpr std::uint32_t kInfiniteStill = 255;

    using EntryPointEditorBase::EntryPointEditorBase;

    EntryPointArray GetParent() const;
    PGCEditor GetPGCEditor() const;

    EPType GetEntryPointType() const;
    /// Whether the project's text may name the kind of an entry point so: "PGENTRY", "JUMPPT".
    static bool IsTypeText(std::string_view text);
    /// The kind that the project's text names: none for any text but "PGENTRY" and "JUMPPT".
    static EPType TypeOfText(std::string_view text);
    void SetEntryPointType(EPType type) const;
    void SetBPointType(const std::string& text) const { SetBPType(text); }
    bool IsProgramEntry() const { return GetEntryPointType() == EPType::ProgramEntry; }
    bool IsJumpPoint() const { return GetEntryPointType() == EPType::JumpPoint; }

    /// From 1: the cell number of a jump point, the program number of any other entry point.
    std::uint32_t GetLogicalSequence() const;

    std::string GetUserNameA() const;
    /// "Intro (3)", or without a user's name "PG 3" or "Cell 4".
    std::string GetDisplayName() const;

    bool CellHasCommand() const { return !GetCellCommandArray().Empty(); }
    /// The host's mark, unlike `IsValid`.
    bool GetIsValid() const { return GetIsValidBP(); }
};
