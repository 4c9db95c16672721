/*
 * Formats text in full, then hands it to the platform's diagnostic output in one call.
 */
#include "core/errors/trace.h"

#include "core/util/string_printf.h"
#include "platform/diagnostics.h"

void DebugPrintf(const char* format, ...) {
    // A null format writes nothing.
    if (!format) return;
    std::va_list arguments;
    va_start(arguments, format);
    const std::string text = StringVPrintf(format, arguments);
    va_end(arguments);
    platform::WriteDiagnostic(text);
}

void PrintSystemError(const std::string& context, int code) {
    // The context is an argument, not the format, so a percent sign in it prints as it is.
    DebugPrintf("%s : (%d) %s\n", context.c_str(), code, platform::SystemErrorText(code).c_str());
}
