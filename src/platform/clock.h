#pragma once

#include <cstdint>
#include <stop_token>

namespace platform {

/// Seconds since 1 January 1970, 00:00 UTC.
using UnixTime = std::int64_t;

UnixTime Now();

/// Milliseconds since the same epoch.
std::int64_t NowInMilliseconds();

/// Microseconds since an arbitrary moment at least a second ago. It never runs backwards.
std::uint64_t MonotonicMicroseconds();

void SleepMilliseconds(std::uint64_t milliseconds);

/// Waits until `MonotonicMicroseconds()` reaches `deadline`. Under a `ManualClock` only `Advance` (or a
/// sleep) moves the clock there. Answers false, at once, when `stop` is asked to stop first.
bool WaitUntil(std::uint64_t deadline, std::stop_token stop);

/// Whether a `ManualClock` is in force.
bool IsClockManual();

/// While one exists, time stands still for the whole process: only `Advance` moves it, and sleeps, which
/// then return at once; `Advance` wakes every `WaitUntil` whose time has come and goes on at once, so that
/// a mover that needs what the woken threads do waits for it itself. For tests and repeatable builds; one
/// at a time.
class ManualClock {
public:
    explicit ManualClock(UnixTime now = Now());
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock();

    void Advance(std::uint64_t milliseconds);
};

}  // namespace platform
