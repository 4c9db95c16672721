#include "devices/aspi/binary_semaphore.h"

#include "platform/clock.h"

namespace {

constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;
// A wait without limit goes a day at a time, which keeps every deadline well inside the clock's range.
constexpr std::uint64_t kDayInMilliseconds = 24ull * 60 * 60 * 1000;

}  // namespace

void DidedBinarySemaphore::reset() {
    const std::scoped_lock lock(mutex_);
    if (source_.stop_requested()) source_ = std::stop_source();
}

void DidedBinarySemaphore::set() {
    const std::scoped_lock lock(mutex_);
    source_.request_stop();
}

std::stop_token DidedBinarySemaphore::token() const {
    const std::scoped_lock lock(mutex_);
    return source_.get_token();
}

std::int32_t DidedBinarySemaphore::wait(std::uint32_t milliseconds) {
    const std::stop_token set_token = token();
    const bool unlimited = milliseconds == kInfinite;
    // The wait ends early, answering false, once the event is set.
    while (
        platform::WaitUntil(platform::MonotonicMicroseconds() +
                                (unlimited ? kDayInMilliseconds : milliseconds) * kMicrosecondsPerMillisecond,
                            set_token)) {
        if (!unlimited) return -1;
    }
    reset();
    return 0;
}
