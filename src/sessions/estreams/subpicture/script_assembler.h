#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

/// The table of display control sequences that a script describes, to lie at `table_offset` in its unit.
/// A faulty script gives nothing, and a line in the diagnostic output that says where the fault is.
///
///     script         = sequence, { sequence }
///     sequence       = "CMD_START", delay, command, { command }, "CMD_END"
///     command        = "FSTA_DSP" | "STA_DSP" | "STP_DSP"
///                    | ( "SET_COLOR" | "SET_CONTR" | "SET_DAREA" ), "(", four numbers, ")"
///                    | "SET_DSPXA", "(", two numbers, ")"
///                    | "CHG_COLCON", "(", line control, { ",", line control }, ")"
///     line control   = "<", three numbers, ">", [ "[", pixel control, { ",", pixel control }, "]" ]
///     pixel control  = "{", nine numbers, "}"
///
/// Numbers are decimal and separated by commas; display_commands.h says what they mean. Those of a line
/// control are its first line, a count that is ignored, and its last line. Comments are those of C++, or run
/// from "#" to the end of the line.
std::optional<std::vector<std::uint8_t>> AssembleDisplayControl(std::string_view script,
                                                                std::uint16_t table_offset);
