#include "core/os/events.h"

#include "core/errors/qk_x.h"

void WinEvent::Reset() {
    const std::scoped_lock lock(mutex_);
    signalled_ = false;
}

bool WinEvent::SetIfClear() {
    const std::scoped_lock lock(mutex_);
    if (signalled_) return false;
    signalled_ = true;
    ++times_set_;
    was_set_.notify_all();
    return true;
}

bool WinEvent::Wait(std::uint32_t milliseconds) {
    std::unique_lock lock(mutex_);
    // A manual event releases all who were waiting, even when it is reset before they wake.
    const auto released = [this, before = times_set_] {
        return signalled_ || (manual_reset_ && times_set_ != before);
    };
    if (milliseconds == kInfinite) {
        was_set_.wait(lock, released);
    } else if (!was_set_.wait_for(lock, std::chrono::milliseconds(milliseconds), released)) {
        return false;
    }
    if (!manual_reset_) signalled_ = false;
    return true;
}

DidedSemaphore::DidedSemaphore(int initial_count) : available_(false, initial_count == 1) {
    if (initial_count != 0 && initial_count != 1) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}
