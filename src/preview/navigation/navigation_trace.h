#pragma once

#include <source_location>
#include <string_view>

// The navigation's lines for the diagnostic output: what it does, and what it cannot do.

void NavigationTrace(std::string_view line);
/// A line that tells of a fault on the disc.
void NavigationErrorTrace(std::string_view line);
/// "ERROR at line N of file F", written before a navigation error is thrown from `where`.
void NavigationErrorAt(std::source_location where = std::source_location::current());
