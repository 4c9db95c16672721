#pragma once

#include <cstdint>
#include <mutex>
#include <stop_token>

/// The completion event of a drive command: set once the command has ended, and cleared by the wait that it
/// releases. Waits are measured on the platform clock.
class DidedBinarySemaphore {
public:
    static constexpr std::uint32_t kInfinite = 0x7FFFFFFF;

    DidedBinarySemaphore() = default;
    DidedBinarySemaphore(const DidedBinarySemaphore&) = delete;
    DidedBinarySemaphore& operator=(const DidedBinarySemaphore&) = delete;
    virtual ~DidedBinarySemaphore() = default;

    virtual void reset();
    virtual void set();
    /// 0 when the event was set, -1 when the time ran out first.
    virtual std::int32_t wait(std::uint32_t milliseconds);

private:
    std::stop_token token() const;

    mutable std::mutex mutex_;
    // Setting the event asks the source to stop, which ends a platform wait at once.
    std::stop_source source_;
};
