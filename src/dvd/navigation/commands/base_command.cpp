/*
 * Tests the flag bits that tell whether a command's operands are values or registers.
 */
#include "dvd/navigation/commands/base_command.h"

#include "dvd/navigation/commands/command_fields.h"

bool CBaseCommand::IsDirect() const { return GetBits(command_field::kDirect) != 0; }

bool CBaseCommand::IsCompareDirect() const { return GetBits(command_field::kCompareDirect) != 0; }
