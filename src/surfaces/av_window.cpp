#include "surfaces/av_window.h"

#include <map>
#include <type_traits>

#include "core/errors/qk_x.h"

using namespace WindowSystem;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

/// Every `AVWindow` by its handle, from its creation to its destruction.
std::map<WindowHandle, AVWindow*>& Windows() {
    static std::map<WindowHandle, AVWindow*> windows;
    return windows;
}

}  // namespace

AVWindow::AVWindow(WindowHandle parent, std::int32_t top, std::int32_t left, std::int32_t width,
                   std::int32_t height, bool visible)
    : message_target_(parent) {
    window_ = NewWindow({.name = kWindowName,
                         .parent = parent,
                         .rect = PiRect({left, top}, {width, height}),
                         .shown = visible,
                         .background = kBlack,
                         .handler = [this](const Event& event) { Handle(event); }});
    if (window_ == kNoWindow) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    Windows()[window_] = this;
}

AVWindow::~AVWindow() {
    Windows().erase(window_);
    if (owns_window_ && window_ != kNoWindow) DestroyWindow(window_);
}

bool AVWindow::IsVisible() { return window_ != kNoWindow && IsShown(window_); }

void AVWindow::Show(bool show) {
    if (window_ != kNoWindow) WindowSystem::Show(window_, show);
}

void AVWindow::Move(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height) {
    if (window_ != kNoWindow) Place(window_, PiRect({left, top}, {width, height}));
}

AVWindow* AVWindow::FromHandle(WindowHandle window) {
    const auto found = Windows().find(window);
    return found == Windows().end() ? nullptr : found->second;
}

void AVWindow::Paint() {
    WinPIPixmap* device = GetClientPixmap(window_);
    if (device == nullptr) return;
    PaintBackground(*device);
    if (paint_callback_ != nullptr) paint_callback_(callback_context_, *device);
}

void AVWindow::Handle(const Event& event) {
    std::visit(
        [this](const auto& happened) {
            using Kind = std::decay_t<decltype(happened)>;
            if constexpr (std::is_same_v<Kind, PaintEvent>) {
                Paint();
            } else if constexpr (std::is_same_v<Kind, ClickEvent> || std::is_same_v<Kind, MoveEvent>) {
                if (message_target_ != kNoWindow) Post(message_target_, happened);
            }
        },
        event);
}
