#pragma once

#include <cstdint>
#include <string>

#include "model/project/navigation/command_editor.h"

class ZREditor;

// A set command may take its arguments from a named field of a register. The fields of the system parameters
// have fixed names, such as "TTN"; those of the general parameters are named by the project.

bool IsSPRMBitField(const std::string& name);

/// An unknown name is a `std::runtime_error`.
std::uint16_t GetBitFieldProperty(const std::string& name, eBitFieldProperty property, const ZREditor& root);

/// Writes the numbers that a set command takes from its field into its arguments.
void ResolveBitFieldArguments(const ComponentsEditor& components, const ZREditor& root);

/// Appends the three commands that leave the value of a field in a general parameter.
void EmitBitFieldExtract(const CommandArray& commands, const std::string& name, std::uint32_t gprm);
