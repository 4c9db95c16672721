#pragma once

#include <cstdint>
#include <string>

// Clocks for measuring spans of time. They count from an arbitrary moment, never run backwards and never
// answer 0.
std::uint64_t GetMilliSeconds();
std::uint64_t ULLMicroseconds();

/// The local time in the form "Thu Jul 15 23:59:59 2004\n".
std::string GetDateTimeString();
