/*
 * Makes an event that resets itself out of a stop source: `set()` requests the stop, and `wait()`
 * sleeps on the token until then or until the deadline. The mutex guards the source against being
 * replaced while another thread uses it.
 */
#include "output/block_device/aspi/binary_semaphore.h"

#include <limits>

#include "platform/clock.h"

namespace {

constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

}  // namespace

void DidedBinarySemaphore::reset() {
    const std::scoped_lock lock(mutex_);
    // A stop request cannot be withdrawn, so clearing the event takes a new source.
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
    const std::uint64_t deadline = milliseconds == kInfinite ? std::numeric_limits<std::uint64_t>::max()
                                                             : platform::MonotonicMicroseconds() +
                                                                   milliseconds * kMicrosecondsPerMillisecond;
    // The wait ends early, answering false, once the event is set.
    if (platform::WaitUntil(deadline, token())) return -1;
    // A successful wait uses up the signal.
    reset();
    return 0;
}
