#include "core/os/dided_thread.h"

#include <chrono>
#include <system_error>

#include "core/errors/qk_x.h"
#include "core/errors/trace.h"

DidedThread::DidedThread() {
    try {
        thread_ = std::jthread([this](std::stop_token stop) { Main(std::move(stop)); });
    } catch (const std::system_error& error) {
        QK_X::ThrowOSErr(error.code().value());
    }
}

DidedThread::~DidedThread() { StopAndJoin(); }

void DidedThread::Resume() { SetGate(true); }

void DidedThread::Suspend() { SetGate(false); }

void DidedThread::RequestStop() {
    // The gate and `WaitForStop` wait on the token, and wake by it.
    thread_.request_stop();
    Wake();
}

void DidedThread::StopAndJoin() {
    if (!thread_.joinable()) return;
    RequestStop();
    thread_.join();
}

bool DidedThread::StopRequested() const { return thread_.get_stop_token().stop_requested(); }

bool DidedThread::WaitForStop(std::uint32_t milliseconds) {
    const std::stop_token stop = thread_.get_stop_token();
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, stop, std::chrono::milliseconds(milliseconds),
                             [&stop] { return stop.stop_requested(); });
}

void DidedThread::SetGate(bool open) {
    const std::scoped_lock lock(mutex_);
    gate_open_ = open;
    changed_.notify_all();
}

bool DidedThread::WaitAtGate(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    return changed_.wait(lock, stop, [this] { return gate_open_; });
}

void DidedThread::Main(std::stop_token stop) {
    try {
        if (WaitAtGate(std::move(stop))) Run();
    } catch (const std::exception& error) {
        DebugPrintf("A thread ended with an exception: %s\n", error.what());
    } catch (...) {
        DebugPrintf("A thread ended with an unknown exception\n");
    }
}
