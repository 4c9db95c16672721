/*
 * Tests AVWindow inside a parent made by HostWindow, whose lack of a handler leaves posted events
 * in its queue for the test to take out. Events go in through Deliver and painting runs through
 * Invalidate and Update, so results are read from the host's queue and from the client pixmap. The
 * last test uses bare windows to check what a parent does to its child.
 */
#include "surfaces/av_window.h"

#include <vector>

#include <gtest/gtest.h>

#include "host_window.h"
#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "support/errors.h"

namespace {

using namespace WindowSystem;

TEST(AVWindow, IsAChildThatPostsThePointerToItsParent) {
    const test::HostWindow host;
    AVWindow window(host.Handle(), 0, 0, 160, 120, true);
    EXPECT_EQ(GetParent(window.GetHandle()), host.Handle());
    EXPECT_EQ(GetName(window.GetHandle()), "AVWindow");
    EXPECT_EQ(AVWindow::FromHandle(window.GetHandle()), &window);

    // The last click lies outside the 160 x 120 window and must still arrive with its coordinates
    // unchanged.
    const std::vector<Event> forwarded = {MoveEvent{{5, 7}}, ClickEvent{{6, 8}, true},
                                          ClickEvent{{-1, 300}, false}};
    for (const Event& event : forwarded) Deliver(window.GetHandle(), event);
    // A graph event is not passed on, so the queue is empty after the three pointer events.
    Deliver(window.GetHandle(), GraphEvent{4});
    for (std::size_t i = 0; i < forwarded.size(); ++i) EXPECT_EQ(TakeEvent(host.Handle()), forwarded[i]) << i;
    EXPECT_EQ(TakeEvent(host.Handle()), std::nullopt);
}

TEST(AVWindow, MovesAndShowsInsideItsParent) {
    const test::HostWindow host;
    AVWindow window(host.Handle(), 0, 0, 16, 16, false);
    window.Move(10, 20, 320, 240);
    // Move takes its first two numbers in the opposite order to the corner of PiRect.
    EXPECT_EQ(GetRect(window.GetHandle()), PiRect({20, 10}, {320, 240}));
    EXPECT_EQ(GetClientPixmap(window.GetHandle())->GetWidth(), 320);
    EXPECT_FALSE(window.IsVisible());
    window.Show(true);
    EXPECT_TRUE(window.IsVisible());
    Show(host.Handle(), false);
    EXPECT_FALSE(window.IsVisible()) << "a window shows only inside a shown parent";

    const WindowHandle handle = window.GetHandle();
    { AVWindow gone(kNoWindow, 0, 0, 4, 4, true); }
    // Destroying a window without a parent leaves this one alone.
    EXPECT_TRUE(IsWindow(handle));
}

TEST(AVWindow, PaintsThroughItsCallbackIntoTheClientPixmap) {
    const test::HostWindow host;
    AVWindow window(host.Handle(), 0, 0, 8, 4, true);
    Update(window.GetHandle());
    EXPECT_FALSE(NeedsPaint(window.GetHandle())) << "painting without a callback validates the window";

    struct Painted {
        int calls = 0;
    } painted;
    window.SetPaintCallback(
        [](void* context, WinPIPixmap& device) {
            ++static_cast<Painted*>(context)->calls;
            EXPECT_EQ(Graphics(device).Clear(0xFF102030), GraphicsStatus::Ok);
        },
        &painted);
    Invalidate(window.GetHandle());
    Update(window.GetHandle());
    // The Update before has already validated the window, so this one must not call back, and the
    // count stays 1.
    Update(window.GetHandle());
    EXPECT_EQ(painted.calls, 1);
    EXPECT_EQ(GetClientPixmap(window.GetHandle())->GetRGB(3, 7), (PixelColor{0x10, 0x20, 0x30}));
    EXPECT_FALSE(NeedsPaint(window.GetHandle()));
}

TEST(AVWindow, ANonExistentParentMakesNoWindow) {
    EXPECT_QK_X(AVWindow(12'345'678, 0, 0, 4, 4, true), QK_X::kAssertionCode);
}

TEST(WindowSystem, AHostsWindowPaintsItsBackgroundAndTakesItsChildrenWithIt) {
    const WindowHandle host = NewWindow({.rect = PiRect({0, 0}, {4, 4}), .background = 0xFF405060});
    const WindowHandle child = NewWindow({.parent = host, .rect = PiRect({1, 1}, {2, 2})});
    // Painted black first, so the background colour must come from Update.
    ASSERT_EQ(Graphics(*GetClientPixmap(host)).Clear(0xFF000000), GraphicsStatus::Ok);
    Invalidate(host);
    Update(host);
    EXPECT_EQ(GetClientPixmap(host)->GetRGB(0, 0), (PixelColor{0x40, 0x50, 0x60}));

    EXPECT_TRUE(DestroyWindow(host));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(Post(child, PaintEvent{}));
    EXPECT_FALSE(DestroyWindow(host));
}

}  // namespace
