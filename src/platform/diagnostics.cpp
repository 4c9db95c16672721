/*
 * Hands diagnostic text to the installed handler, or to the standard output when there is none,
 * and looks up the system's error texts.
 */
#include "platform/diagnostics.h"

#include <cstdio>
#include <cstring>

#include "platform/handler_slot.h"

namespace platform {

DiagnosticHandler SetDiagnosticHandler(DiagnosticHandler handler) {
    return HandlerSlot<DiagnosticHandler>::Instance().Exchange(std::move(handler));
}

void WriteDiagnostic(std::string_view text) {
    if (text.empty()) return;
    if (const auto handler = HandlerSlot<DiagnosticHandler>::Instance().Get()) {
        (*handler)(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
}

std::string SystemErrorText(int code) {
    const char* text = strerrordesc_np(code);
    // `strerrordesc_np` answers null for an unknown code, from which no `std::string` may be
    // built.
    return text ? text : "";
}

}  // namespace platform
