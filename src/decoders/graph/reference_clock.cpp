/*
 * Turns the platform's microsecond clock into 100 ns units and back.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "decoders/graph/media_control.h"
#include "platform/clock.h"

namespace DirectShow {
namespace {

constexpr ReferenceTime kUnitsPerMicrosecond = 10;

}  // namespace

ReferenceTime ReferenceClock::Now() const {
    return static_cast<ReferenceTime>(platform::MonotonicMicroseconds()) * kUnitsPerMicrosecond;
}

bool ReferenceClock::WaitUntil(ReferenceTime time, std::stop_token interrupt) const {
    // A negative time becomes 0, as the unsigned cast would make it a deadline far ahead. The
    // division rounds down: 25 units give 2 microseconds, so the deadline can fall up to 9 units
    // early.
    const auto deadline = static_cast<std::uint64_t>(std::max<ReferenceTime>(time, 0) / kUnitsPerMicrosecond);
    return platform::WaitUntil(deadline, std::move(interrupt));
}

bool ReferenceClock::IsManual() const { return platform::IsClockManual(); }

std::shared_ptr<ReferenceClock> ReferenceClock::Platform() {
    static const auto clock = std::make_shared<ReferenceClock>();
    return clock;
}

}  // namespace DirectShow
