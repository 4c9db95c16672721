#pragma once

#include <cstdint>

#include "dvd/navigation/commands/command_builder.h"
#include "dvd/navigation/commands/destination_numbers.h"
#include "model/project/navigation/command_editor.h"

class CVolumePlan;

/// Turns one authored command into its word: `CommandCompiler(plan, command, pgc).CompileCommand()`.
///
/// Names are taken relative to the program chain that holds the command. The plan is asked only for the
/// cells of a title, and for the number of a title set, which it knows once its layout is placed.
class CommandCompiler {
public:
    /// Writes the arguments that a set takes from a bit field into the command.
    CommandCompiler(const CVolumePlan& plan, const CommandEditor& command, const PGCEditor& pgc);

    /// Answers the word, and stores it in the command. A command that no player could run is a
    /// `CommandCompileError`, and stays as it was.
    std::uint64_t CompileCommand();

private:
    std::string UserText(const CCmndInfoException& error) const;

    // These answer null for an operation that does not exist.
    CInstruction* AddInstruction();
    CInstruction* AddGoTo();
    CInstruction* AddJump();
    CInstruction* AddJumpSS();
    CInstruction* AddSet();
    CInstruction* AddSetSystem();
    CInstruction* ResolveCommandDestination(eLinkType kind);

    void Assemble();
    void AddComparison(CInstruction& instruction) const;
    bool Compares() const { return components_.GetComparisonType() != eComparisonType::None; }
    bool TakesLink() const;
    MenuIDs GetMenuID() const;
    std::uint32_t GetManagerPGCNumber() const;

    const CVolumePlan& plan_;
    const CommandEditor command_;
    const ComponentsEditor components_;
    const eCommandType type_;
    const PGCEditor pgc_;
    const DestinationNumbers numbers_;
    CCommandBuilder builder_;
};
