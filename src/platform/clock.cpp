#include "platform/clock.h"

#include <atomic>
#include <chrono>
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
        manual.elapsed_milliseconds += static_cast<std::int64_t>(milliseconds);
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

ManualClock::ManualClock(UnixTime now) {
    manual.start_time = now;
    manual.start_microseconds = MonotonicMicroseconds();
    manual.elapsed_milliseconds = 0;
    manual.in_force = true;
}

ManualClock::~ManualClock() { manual.in_force = false; }

void ManualClock::Advance(std::uint64_t milliseconds) { SleepMilliseconds(milliseconds); }

}  // namespace platform
