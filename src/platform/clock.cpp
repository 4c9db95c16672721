#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace platform {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;
constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;

struct {
    std::atomic<bool> in_force;
    std::atomic<UnixTime> start_time;
    std::atomic<std::uint64_t> start_microseconds;
    std::atomic<std::int64_t> elapsed_milliseconds;
} manual;

// `WaitUntil` checks the time while it holds the mutex, and a manual clock's changes take the mutex
// before they wake the waiters, so no wake-up falls between a waiter's check and its wait.
struct {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::multiset<std::uint64_t> manual_deadlines;  ///< Of the waits on the manual clock.
} waiters;

void WakeWaiters() {
    { const std::lock_guard lock(waiters.mutex); }
    waiters.changed.notify_all();
}

// An advance wakes the waiters only once the first of them is due, so that a thread that waits for a
// later time is not woken at every step on the way there.
void WakeDueWaiters() {
    bool due = false;
    {
        const std::lock_guard lock(waiters.mutex);
        due =
            !waiters.manual_deadlines.empty() && *waiters.manual_deadlines.begin() <= MonotonicMicroseconds();
    }
    if (due) waiters.changed.notify_all();
}

void MoveManualClock(std::uint64_t milliseconds) {
    manual.elapsed_milliseconds += static_cast<std::int64_t>(milliseconds);
    WakeDueWaiters();
}

}  // namespace

UnixTime Now() { return NowInMilliseconds() / kMillisecondsPerSecond; }

std::int64_t NowInMilliseconds() {
    if (manual.in_force) return manual.start_time * kMillisecondsPerSecond + manual.elapsed_milliseconds;
    return duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::uint64_t MonotonicMicroseconds() {
    if (manual.in_force)
        return manual.start_microseconds + manual.elapsed_milliseconds * kMicrosecondsPerMillisecond;
    const auto uptime = std::chrono::steady_clock::now().time_since_epoch();
    return kMicrosecondsPerSecond + duration_cast<std::chrono::microseconds>(uptime).count();
}

void SleepMilliseconds(std::uint64_t milliseconds) {
    if (manual.in_force) {
        // A sleep that takes no time still gives up the processor, to the threads that it may have woken.
        MoveManualClock(milliseconds);
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

bool WaitUntil(std::uint64_t deadline, std::stop_token stop) {
    std::unique_lock lock(waiters.mutex);
    while (!stop.stop_requested()) {
        const std::uint64_t now = MonotonicMicroseconds();
        if (now >= deadline) return true;
        // A clock that turns manual or real while we wait changes what the deadline means.
        const bool was_manual = manual.in_force;
        const auto woken = [&] {
            return manual.in_force != was_manual || MonotonicMicroseconds() >= deadline;
        };
        if (was_manual) {
            const auto entry = waiters.manual_deadlines.insert(deadline);
            waiters.changed.wait(lock, stop, woken);
            waiters.manual_deadlines.erase(entry);
        } else {
            waiters.changed.wait_for(lock, stop, std::chrono::microseconds(deadline - now), woken);
        }
    }
    return false;
}

bool IsClockManual() { return manual.in_force; }

ManualClock::ManualClock(UnixTime now) {
    manual.start_time = now;
    manual.start_microseconds = MonotonicMicroseconds();
    manual.elapsed_milliseconds = 0;
    manual.in_force = true;
    WakeWaiters();
}

ManualClock::~ManualClock() {
    manual.in_force = false;
    WakeWaiters();
}

void ManualClock::Advance(std::uint64_t milliseconds) { MoveManualClock(milliseconds); }

}  // namespace platform
