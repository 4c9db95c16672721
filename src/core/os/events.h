#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

/// A flag that threads can wait for. Unless it is `manual_reset`, the one waiter it releases clears it.
class WinEvent {
public:
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

    explicit WinEvent(bool manual_reset = false, bool signalled = false)
        : manual_reset_(manual_reset), signalled_(signalled) {}

    void Set() { SetIfClear(); }
    void Reset();

    /// Sets the event, and tells whether it was clear until then.
    bool SetIfClear();

    /// False when the time ran out.
    bool Wait(std::uint32_t milliseconds = kInfinite);

private:
    std::mutex mutex_;
    std::condition_variable was_set_;
    const bool manual_reset_;
    bool signalled_;
    std::uint64_t times_set_ = 0;
};

/// A semaphore whose count is 0 or 1.
class DidedSemaphore {
public:
    /// Throws for any other count.
    explicit DidedSemaphore(int initial_count);

    /// False when the count is 1 already.
    bool Signal() { return available_.SetIfClear(); }
    void Wait() { available_.Wait(); }

private:
    WinEvent available_;
};
