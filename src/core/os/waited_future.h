#pragma once

#include <future>
#include <utility>

/// A task on a thread of its own that its owner waits for, at the latest as it goes.
///
/// The task may read the members of the object that holds it: declared after them, it is destroyed first, and
/// so the task is over before they go.
class WaitedFuture {
public:
    WaitedFuture() = default;
    WaitedFuture(const WaitedFuture&) = delete;
    WaitedFuture& operator=(const WaitedFuture&) = delete;
    ~WaitedFuture() { Wait(); }

    /// Starts `task` on a thread of its own. Throws the system's error when it has no thread to give.
    template <typename Task>
    void Start(Task&& task) {
        Wait();
        future_ = std::async(std::launch::async, std::forward<Task>(task));
    }

    /// Waits for the task and throws what it threw; once only. Does nothing when no task is left to wait for.
    void Get() {
        if (future_.valid()) future_.get();
    }

private:
    void Wait() const {
        if (future_.valid()) future_.wait();
    }

    std::future<void> future_;
};
