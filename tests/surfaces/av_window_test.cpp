#include "surfaces/av_window.h"

#include <gtest/gtest.h>

#include "host_window.h"
#include "pixmap/graphics.h"
#include "pixmap/win_gdi_pixmap.h"
#include "support/errors.h"

namespace {

using namespace WindowSystem;

TEST(AVWindow, IsAChildThatPostsItsMouseToItsParent) {
    const test::HostWindow host;
    AVWindow window(host.Handle(), 0, 0, 160, 120, true);
    EXPECT_EQ(GetParent(window.GetHandle()), host.Handle());
    EXPECT_EQ(GetStyle(window.GetHandle()), kChild | kVisible | kClipSiblings | kClipChildren);
    EXPECT_EQ(AVWindow::FromHandle(window.GetHandle()), &window);

    const std::vector<Message> sent = {{window.GetHandle(), kMouseMove, 0, PackPoint(5, 7)},
                                       {window.GetHandle(), kLeftButtonDown, 1, PackPoint(6, 8)},
                                       {window.GetHandle(), kLeftButtonUp, 0, PackPoint(-1, 300)},
                                       {window.GetHandle(), kLeftButtonUp + 1, 0, 0}};
    for (const Message& message : sent)
        SendMessage(message.window, message.message, message.wparam, message.lparam);
    for (std::size_t i = 0; i < 3; ++i) {
        Message expected = sent[i];
        expected.window = host.Handle();
        EXPECT_EQ(TakeMessage(host.Handle()), expected) << i;
    }
    EXPECT_EQ(TakeMessage(host.Handle()), std::nullopt);
}

TEST(AVWindow, MovesShowsAndRegistersItsClassOnce) {
    const test::HostWindow host;
    AVWindow first(host.Handle(), 0, 0, 16, 16, false);
    const int registrations = CountClassRegistrations();
    AVWindow second(host.Handle(), 0, 0, 16, 16, false);
    EXPECT_EQ(CountClassRegistrations(), registrations);
    EXPECT_TRUE(IsClassRegistered(AVWindow::kClassName));

    second.Move(10, 20, 320, 240);
    EXPECT_EQ(GetWindowRect(second.GetHandle()), PiRect({20, 10}, {320, 240}));
    EXPECT_EQ(GetClientPixmap(second.GetHandle())->GetWidth(), 320);
    EXPECT_FALSE(second.IsVisible());
    second.Show(true);
    EXPECT_TRUE(second.IsVisible());
    ShowWindow(host.Handle(), ShowCommand::Hide);
    EXPECT_FALSE(second.IsVisible()) << "a window shows only inside a shown parent";

    const WindowHandle handle = first.GetHandle();
    { AVWindow gone(kNoWindow, 0, 0, 4, 4, true); }
    EXPECT_TRUE(IsWindow(handle));
}

TEST(AVWindow, PaintsThroughItsCallbackIntoTheClientPixmap) {
    const test::HostWindow host;
    AVWindow window(host.Handle(), 0, 0, 8, 4, true);
    UpdateWindow(window.GetHandle());
    EXPECT_FALSE(NeedsPaint(window.GetHandle())) << "painting without a callback validates the window";

    struct Painted {
        int calls = 0;
    } painted;
    window.SetPaintCallback(
        [](void* context, WinGDIPIPixmap& device) {
            ++static_cast<Painted*>(context)->calls;
            Graphics(device).Clear(0xFF102030);
        },
        &painted);
    InvalidateWindow(window.GetHandle());
    UpdateWindow(window.GetHandle());
    EXPECT_EQ(painted.calls, 1);
    EXPECT_EQ(GetClientPixmap(window.GetHandle())->GetRGB(3, 7), (PixelColor{0x10, 0x20, 0x30}));
    EXPECT_FALSE(NeedsPaint(window.GetHandle()));
}

TEST(AVWindow, ANonExistentParentMakesNoWindow) {
    EXPECT_QK_X(AVWindow(12'345'678, 0, 0, 4, 4, true), QK_X::kAssertionCode);
}

}  // namespace
