#pragma once

#include "surfaces/window_system.h"

namespace test {

/// A host's own top-level window, shown, whose procedure only gives every message default handling. What is
/// posted to it waits in its queue.
class HostWindow {
public:
    HostWindow() {
        using namespace WindowSystem;
        if (!IsClassRegistered(kClassName)) RegisterClass({kClassName, 0, &DefWindowProc});
        handle_ = CreateWindow(kClassName, kVisible, PiRect({0, 0}, {720, 480}), kNoWindow, nullptr);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow() { WindowSystem::DestroyWindow(handle_); }

    WindowSystem::WindowHandle Handle() const { return handle_; }

private:
    static constexpr const char* kClassName = "HostWindow";
    WindowSystem::WindowHandle handle_ = WindowSystem::kNoWindow;
};

}  // namespace test
