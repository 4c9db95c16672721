#pragma once

#include <cstdint>

#include "surfaces/window_system.h"

class WinPIPixmap;

/// A window of the engine's own, named "AVWindow", inside a host's window: it paints through a callback that
/// its owner sets, and posts the pointer's moves and left-button presses and releases to its parent
/// unchanged.
///
/// Geometry comes in the order top, left, width, height: the vertical position first.
class AVWindow {
public:
    /// Receives the callback's context and the client pixmap to paint into.
    using PaintCallback = void (*)(void* context, WinPIPixmap& device);

    static constexpr const char* kWindowName = "AVWindow";

    /// A child of `parent` when one is given. Throws the assertion error when no window results.
    AVWindow(WindowSystem::WindowHandle parent, std::int32_t top, std::int32_t left, std::int32_t width,
             std::int32_t height, bool visible);
    AVWindow(const AVWindow&) = delete;
    AVWindow& operator=(const AVWindow&) = delete;
    virtual ~AVWindow();

    virtual bool IsVisible();
    virtual void Show(bool show);
    virtual void Move(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height);

    WindowSystem::WindowHandle GetHandle() const { return window_; }
    WindowSystem::WindowHandle GetMessageTarget() const { return message_target_; }

    /// Painting without a callback only validates the window.
    void SetPaintCallback(PaintCallback callback, void* context) {
        paint_callback_ = callback;
        callback_context_ = context;
    }

    /// The window behind a handle; null for a handle that names none.
    static AVWindow* FromHandle(WindowSystem::WindowHandle window);

protected:
    /// Draws what belongs under the owner's painting; nothing by default.
    virtual void PaintBackground(WinPIPixmap& /*device*/) {}

private:
    void Handle(const WindowSystem::Event& event);
    void Paint();

    WindowSystem::WindowHandle window_ = WindowSystem::kNoWindow;
    bool owns_window_ = true;
    WindowSystem::WindowHandle message_target_ = WindowSystem::kNoWindow;
    PaintCallback paint_callback_ = nullptr;
    void* callback_context_ = nullptr;
};
