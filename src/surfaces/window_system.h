#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/geometry.h"

class WinGDIPIPixmap;

/// Windows without a display: a table of them by handle, each with a class, a style, a parent, a rectangle
/// in its parent, visibility, user data, a 32-bit client pixmap that painting draws into, and a queue of the
/// messages posted to it. A host shows the client pixmaps and reads the queues. Windows have no borders, so
/// a window's rectangle is its client area.
///
/// Windows belong to the thread that made them, which runs their procedures; messages may be posted to them
/// from any thread.
namespace WindowSystem {

/// Names a window; 0 names none.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using Result = std::intptr_t;

// Messages.
inline constexpr std::uint32_t kPaint = 0x000F;
inline constexpr std::uint32_t kEraseBackground = 0x0014;
inline constexpr std::uint32_t kNonClientCreate = 0x0081;  ///< `LParam` is the creation parameter.
inline constexpr std::uint32_t kNonClientDestroy = 0x0082;
inline constexpr std::uint32_t kMouseMove = 0x0200;
inline constexpr std::uint32_t kLeftButtonDown = 0x0201;
inline constexpr std::uint32_t kLeftButtonUp = 0x0202;
inline constexpr std::uint32_t kUser = 0x0400;

// Window styles.
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kClipSiblings = 0x04000000;
inline constexpr std::uint32_t kClipChildren = 0x02000000;

// Class styles.
inline constexpr std::uint32_t kVerticalRedraw = 0x0001;
inline constexpr std::uint32_t kHorizontalRedraw = 0x0002;
inline constexpr std::uint32_t kDoubleClicks = 0x0008;

/// A point of a mouse message, as its `LParam` packs it: x in the low 16 bits, y in the next.
LParam PackPoint(std::int16_t x, std::int16_t y);

using WindowProcedure = Result (*)(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);

struct WindowClass {
    std::string name;
    std::uint32_t style = 0;
    WindowProcedure procedure = nullptr;
    std::uint32_t background = 0xFF000000;  ///< The colour a new client pixmap starts with.
};

struct Message {
    WindowHandle window = kNoWindow;
    std::uint32_t message = 0;
    WParam wparam = 0;
    LParam lparam = 0;

    friend bool operator==(const Message&, const Message&) = default;
};

/// Answers a non-zero number for the class; 0, and no change, when one of that name is registered.
std::uint32_t RegisterClass(const WindowClass& window_class);
bool IsClassRegistered(std::string_view name);
/// How many times classes were registered since the process began.
int CountClassRegistrations();

/// Makes a window of a registered class. Its procedure receives kNonClientCreate with `creation`; when that
/// answers 0, or the class or parent does not exist, the window is not made and the answer is kNoWindow.
WindowHandle CreateWindow(std::string_view class_name, std::uint32_t style, const PiRect& rect,
                          WindowHandle parent, void* creation);
/// Destroys the window's children first. The procedure receives kNonClientDestroy as the last message.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

/// Calls the window's procedure at once; 0 for a window that does not exist.
Result SendMessage(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);
/// Queues the message for the host; false for a window that does not exist.
bool PostMessage(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);
/// Takes the oldest message posted to the window.
std::optional<Message> TakeMessage(WindowHandle window);

/// What a procedure answers for messages it leaves alone: kNonClientCreate is accepted, kPaint validates
/// the window, kEraseBackground fills the client pixmap with the class's background.
Result DefWindowProc(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam);

enum class ShowCommand : std::int32_t { Hide = 0, Show = 5 };
/// Answers whether it was visible before.
bool ShowWindow(WindowHandle window, ShowCommand command);
/// Whether it and every window it lies in are shown.
bool IsWindowVisible(WindowHandle window);
/// The rectangle in the parent's client area; the client pixmap takes its size, and is painted at once
/// unless `repaint` is false.
bool MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                bool repaint);
/// Without borders, the rectangle of a client area is the window's.
void AdjustWindowRectEx(PiRect& rect, std::uint32_t style, bool menu, std::uint32_t extended_style);
PiRect GetWindowRect(WindowHandle window);
PiRect GetClientRect(WindowHandle window);
WindowHandle GetParent(WindowHandle window);
std::uint32_t GetStyle(WindowHandle window);

/// Answers the window that had the focus.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();

void SetUserData(WindowHandle window, std::intptr_t data);
std::intptr_t GetUserData(WindowHandle window);

/// Null for a window that does not exist, or one of no area.
WinGDIPIPixmap* GetClientPixmap(WindowHandle window);

/// Marks the window as needing paint; `UpdateWindow` then sends kPaint.
void InvalidateWindow(WindowHandle window);
bool NeedsPaint(WindowHandle window);
void UpdateWindow(WindowHandle window);

/// The client pixmap to paint into, between kPaint's `BeginPaint` and `EndPaint`, which validates.
WinGDIPIPixmap* BeginPaint(WindowHandle window);
void EndPaint(WindowHandle window);

}  // namespace WindowSystem
