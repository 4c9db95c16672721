#include "core/os/dided_thread.h"

#include <system_error>

#include "core/errors/qk_x.h"
#include "core/errors/trace.h"

DidedThread::DidedThread() {
    try {
        thread_ = std::thread(&DidedThread::Main, this);
    } catch (const std::system_error& error) {
        QK_X::ThrowOSErr(error.code().value());
    }
}

DidedThread::~DidedThread() { StopAndJoin(); }

void DidedThread::Resume() { Set(gate_open_, true); }

void DidedThread::Suspend() { Set(gate_open_, false); }

void DidedThread::RequestStop() {
    Set(stop_requested_, true);
    Wake();
}

void DidedThread::StopAndJoin() {
    if (!thread_.joinable()) return;
    RequestStop();
    thread_.join();
}

bool DidedThread::StopRequested() const {
    const std::scoped_lock lock(mutex_);
    return stop_requested_;
}

bool DidedThread::WaitForStop(std::uint32_t milliseconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return stop_requested_; });
}

void DidedThread::Set(bool& flag, bool value) {
    const std::scoped_lock lock(mutex_);
    flag = value;
    changed_.notify_all();
}

bool DidedThread::WaitAtGate() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return gate_open_ || stop_requested_; });
    return gate_open_;
}

void DidedThread::Main() {
    try {
        if (WaitAtGate()) Run();
    } catch (const std::exception& error) {
        DebugPrintf("A thread ended with an exception: %s\n", error.what());
    } catch (...) {
        DebugPrintf("A thread ended with an unknown exception\n");
    }
}
