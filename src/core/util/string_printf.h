#pragma once

#include <cstdarg>
#include <string>

/// `printf` into a string of any length.
[[gnu::format(printf, 1, 2)]] std::string StringPrintf(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string StringVPrintf(const char* format, std::va_list arguments);
