#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Receives the engine's diagnostic text, line ends included, on whichever thread wrote it. It must not
/// throw.
using DiagnosticHandler = std::function<void(std::string_view text)>;

/// Returns the handler it replaces. With an empty one, diagnostics go to the standard output.
DiagnosticHandler SetDiagnosticHandler(DiagnosticHandler handler);

void WriteDiagnostic(std::string_view text);

/// The system's text for an `errno` value; empty when it has none.
std::string SystemErrorText(int code);

}  // namespace platform
