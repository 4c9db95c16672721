/*
 * Formats twice: once to measure, then into a string of exactly that length.
 */
#include "core/util/string_printf.h"

#include <cstdio>

std::string StringPrintf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = StringVPrintf(format, arguments);
    va_end(arguments);
    return text;
}

std::string StringVPrintf(const char* format, std::va_list arguments) {
    std::va_list for_measuring;
    // Measuring uses up an argument list, so it gets a copy and `arguments` stays fresh for the
    // writing pass.
    va_copy(for_measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, for_measuring);
    va_end(for_measuring);
    if (length <= 0) return {};

    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}
