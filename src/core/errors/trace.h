#pragma once

#include <string>

/// Writes to the diagnostic output, as all of the engine's console text does. No line end is added.
[[gnu::format(printf, 1, 2)]] void DebugPrintf(const char* format, ...);

/// Writes a line with `context`, an `errno` value and the system's text for it to the diagnostic output.
void PrintSystemError(const std::string& context, int code);
