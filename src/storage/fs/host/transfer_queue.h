#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "core/os/dided_thread.h"

/// Runs a channel's background transfers on one thread, in the order in which they were added.
class TransferQueue final : private DidedThread {
public:
    using Transfer = std::function<void()>;

    TransferQueue() { Resume(); }
    /// Finishes the transfers that are waiting.
    ~TransferQueue() override;

    void Add(Transfer transfer);
    void WaitUntilEmpty();

private:
    void Run() override;
    void Wake() override;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Transfer> transfers_;  // The first stays here while it runs.
};
