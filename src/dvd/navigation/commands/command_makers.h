#pragma once

#include <cstdint>
#include <string>

#include "model/project/navigation/command_editor.h"
#include "schema/player_domain.h"

// The commands that a build writes into its copy of the project. Unless it says so, a maker leaves the
// components that it has no use for as they are.

/// `index` counts from 0, unlike the lines of the command word.
void SetGoToCommand(const CommandEditor& command, std::uint32_t index);
void SetLinkPGCNCommand(const CommandEditor& command, const std::string& destination);
/// To a program chain of the video manager, by number: a CallSS from a title, and otherwise a JumpSS.
void SetJumpSSCommand(const CommandEditor& command, const std::string& destination, PlayerDomain source);
void SetDirectSetCommand(const CommandEditor& command, std::uint32_t gprm, std::uint32_t value = 0);

/// Makes the command depend on the general parameter being at least `value`.
void SetDirectCompare(const CommandEditor& command, std::uint32_t gprm, std::uint32_t value);

// These two replace whatever the command was.
/// Back to the title that a menu key or a call left, where it was left. A player that has no such place
/// stops.
void SetResumeCommand(const CommandEditor& command);
void SetJumpAnywhereCommand(const CommandEditor& command, const std::string& pgc,
                            const std::string& entry_point);

/// Copies a command, and moves the line that it goes to as far as the copy lies from it.
void CopyCommandRebasingGoTo(const CommandEditor& target, const CommandEditor& source);
/// The same for a whole list.
void AppendCommands(const CommandArray& target, const CommandArray& source);

/// Inserts an empty command, and keeps every GoTo pointing at the command that it meant.
CommandEditor InsertCommandAt(const CommandArray& commands, std::uint32_t index);
