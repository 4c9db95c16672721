#include "core/os/time.h"

#include "platform/calendar.h"

std::uint64_t GetMilliSeconds() { return platform::MonotonicMicroseconds() / 1000; }

std::uint64_t ULLMicroseconds() { return platform::MonotonicMicroseconds(); }

std::string GetDateTimeString() { return platform::FormatLocalTime(platform::Now()) + '\n'; }
