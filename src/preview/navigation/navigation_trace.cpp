/*
 * Writes trace lines to the platform's diagnostic output, each ended with a newline; the error
 * variants go through the same route, with no separate channel.
 */
#include "preview/navigation/navigation_trace.h"

#include <string>

#include "platform/diagnostics.h"

void NavigationTrace(std::string_view line) {
    std::string text(line);
    text += '\n';
    platform::WriteDiagnostic(text);
}

void NavigationErrorTrace(std::string_view line) { NavigationTrace(line); }

void NavigationErrorAt(std::source_location where) {
    NavigationErrorTrace("ERROR at line " + std::to_string(where.line()) + " of file " + where.file_name());
}
