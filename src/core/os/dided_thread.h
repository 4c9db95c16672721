#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

/// A worker on a thread of its own, which waits at a gate until `Resume` and then calls `Run`.
///
/// The worker's destructor must call `StopAndJoin`, so that `Run` is over before the members it uses go away.
class DidedThread {
public:
    /// Remembered for the host to read; the system schedules all of the engine's threads alike.
    enum class BaseThreadPriority : std::int32_t {
        Idle,
        BelowNormal,
        Normal,
        AboveNormal,
        Highest,
        TimeCritical
    };
    enum class BaseThreadState : std::int32_t { Alive = 1 };

    /// Throws the system's error when it has no thread to give.
    DidedThread();
    DidedThread(const DidedThread&) = delete;
    DidedThread& operator=(const DidedThread&) = delete;
    virtual ~DidedThread();

    /// Opens and closes the gate. A thread that has passed it is not affected.
    void Resume();
    void Suspend();

    /// Asks `Run` to return, through the thread's stop token, and calls `Wake`. A thread held at the gate
    /// ends without running.
    void RequestStop();

    /// `RequestStop`, then waits for the thread to end. For the owner's thread; it may be called again.
    void StopAndJoin();

    /// A worker that blocks on something of its own overrides this to make it look at `StopRequested`.
    virtual void Wake() {}

    BaseThreadState GetState() const { return BaseThreadState::Alive; }
    BaseThreadPriority GetPriority() const { return priority_; }
    void SetPriority(BaseThreadPriority priority) { priority_ = priority; }

protected:
    /// The body of the thread. An exception that leaves it is traced, and ends the thread only.
    virtual void Run() = 0;

    bool StopRequested() const;

    /// A pause that a request to stop cuts short. Returns `StopRequested()`.
    bool WaitForStop(std::uint32_t milliseconds);

private:
    void SetGate(bool open);
    bool WaitAtGate(std::stop_token stop);
    void Main(std::stop_token stop);

    BaseThreadPriority priority_ = BaseThreadPriority::Normal;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;  ///< Also woken by a request to stop.
    bool gate_open_ = false;
    std::jthread thread_;
};

using BaseThread = DidedThread;
using WinThread = DidedThread;
