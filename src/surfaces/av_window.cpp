#include "surfaces/av_window.h"

#include <map>

#include "core/errors/qk_x.h"

using namespace WindowSystem;

namespace {

/// The class of every `AVWindow`, registered by the first for the life of the process.
constexpr std::uint32_t kClassStyle = kVerticalRedraw | kHorizontalRedraw | kDoubleClicks;
constexpr std::uint32_t kBlack = 0xFF000000;

/// Every `AVWindow` by its handle, from its creation to its destruction.
std::map<WindowHandle, AVWindow*>& Windows() {
    static std::map<WindowHandle, AVWindow*> windows;
    return windows;
}

void Require(bool condition) {
    if (!condition) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

bool IsForwardedMouseMessage(std::uint32_t message) {
    return message == kMouseMove || message == kLeftButtonDown || message == kLeftButtonUp;
}

}  // namespace

AVWindow::AVWindow(WindowHandle parent, std::int32_t top, std::int32_t left, std::int32_t width,
                   std::int32_t height, bool visible)
    : message_target_(parent) {
    if (!IsClassRegistered(kClassName))
        Require(RegisterClass({kClassName, kClassStyle, &AVWindow::Procedure, kBlack}) != 0);

    std::uint32_t style = kClipSiblings | kClipChildren;
    if (parent != kNoWindow) style |= kChild;
    if (visible) style |= kVisible;
    PiRect rect({left, top}, {width, height});
    AdjustWindowRectEx(rect, style, false, 0);
    window_ = CreateWindow(kClassName, style, rect, parent, this);
    Require(window_ != kNoWindow);
}

AVWindow::~AVWindow() {
    if (owns_window_ && window_ != kNoWindow) DestroyWindow(window_);
}

bool AVWindow::IsVisible() { return window_ != kNoWindow && IsWindowVisible(window_); }

void AVWindow::Show(bool show) {
    if (window_ != kNoWindow) ShowWindow(window_, show ? ShowCommand::Show : ShowCommand::Hide);
}

void AVWindow::Move(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height) {
    if (window_ != kNoWindow) MoveWindow(window_, left, top, width, height, false);
}

AVWindow* AVWindow::FromHandle(WindowHandle window) {
    const auto found = Windows().find(window);
    return found == Windows().end() ? nullptr : found->second;
}

void AVWindow::Paint(WindowHandle window) {
    WinGDIPIPixmap* device = BeginPaint(window);
    if (device != nullptr) PaintBackground(*device);
    if (paint_callback_ != nullptr && device != nullptr) paint_callback_(callback_context_, *device);
    EndPaint(window);
}

Result AVWindow::Procedure(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam) {
    AVWindow* owner = FromHandle(window);
    switch (message) {
        case kNonClientCreate:
            if (owner == nullptr) {
                SetUserData(window, lparam);
                Windows()[window] = reinterpret_cast<AVWindow*>(lparam);
            }
            break;
        case kNonClientDestroy: Windows().erase(window); break;
        case kEraseBackground: return 1;
        case kPaint:
            if (owner == nullptr) break;
            owner->Paint(window);
            return 0;
        default:
            if (owner != nullptr && owner->message_target_ != kNoWindow && IsForwardedMouseMessage(message))
                PostMessage(owner->message_target_, message, wparam, lparam);
    }
    return DefWindowProc(window, message, wparam, lparam);
}
