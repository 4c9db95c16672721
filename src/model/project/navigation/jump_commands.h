#pragma once

#include <string>

#include "model/project/navigation/command_editor.h"

class PGCEditor;
class ZREditor;

/// Where a jump leads, by name.
struct JumpDestination {
    std::string pgc{};          ///< Empty when the command names none.
    std::string entry_point{};  ///< Empty for the start of the program chain.

    bool operator==(const JumpDestination&) const = default;
};

/// An invalid editor when there is none.
CommandEditor GetFirstJumpCommand(const CommandArray& commands);
/// Empty when there is no jump.
JumpDestination GetFirstJumpDestination(const CommandArray& commands);

/// An invalid editor when the destination is empty, or names nothing that the project has.
PGCEditor FindDestinationPGC(const ZREditor& root, const JumpDestination& destination);

/// Replaces whatever the command was by a Jump Anywhere.
void SetJumpAnywhere(const CommandEditor& command, const JumpDestination& destination);
/// Replaces whatever the command was by a link to the start of the current program: a button that leads
/// nowhere.
void SetLinkTopPGCommand(const CommandEditor& command);

namespace ZevavMacroUtils {

JumpDestination GetDestinationPGC(const CommandEditor& command);

/// Makes the command jump to the first entry point of the program chain.
void SetCommandLinkTopPG(const CommandEditor& command, const PGCEditor& pgc);

}  // namespace ZevavMacroUtils
