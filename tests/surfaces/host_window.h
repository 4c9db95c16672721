#pragma once

#include "surfaces/window_system.h"

namespace test {

/// A host's own top-level window, shown, without a handler. What is posted to it waits in its queue.
class HostWindow {
public:
    HostWindow()
        : handle_(WindowSystem::NewWindow(
              {.name = "HostWindow", .rect = PiRect({0, 0}, {720, 480}), .shown = true})) {}
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow() { WindowSystem::DestroyWindow(handle_); }

    WindowSystem::WindowHandle Handle() const { return handle_; }

private:
    WindowSystem::WindowHandle handle_ = WindowSystem::kNoWindow;
};

}  // namespace test
