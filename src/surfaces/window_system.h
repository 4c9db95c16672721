#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/util/geometry.h"

class WinPIPixmap;

/// Windows without a display. A window is a rectangle in its parent, shown or hidden, with a 32-bit client
/// pixmap that painting draws into and a queue of the events posted to it; a host shows the client pixmaps
/// and takes the events. Windows have no borders, so a window's rectangle is its client area.
///
/// A window's owner may give it a handler, which takes what reaches the window: its paints, and the pointer
/// input that the host delivers. A window without one is a host's own: a paint fills it with its background.
///
/// Windows belong to the thread that made them, which runs their handlers; events may be posted to them from
/// any thread.
namespace WindowSystem {

/// Names a window; 0 names none. Handles are never used again.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

/// The window's picture is out of date: its owner draws it into the client pixmap.
struct PaintEvent {
    friend bool operator==(const PaintEvent&, const PaintEvent&) = default;
};

/// The left button of the pointer went down or up, at a point of the client area.
struct ClickEvent {
    PiPoint at;
    bool pressed = false;

    friend bool operator==(const ClickEvent&, const ClickEvent&) = default;
};

/// The pointer moved to a point of the client area.
struct MoveEvent {
    PiPoint at;

    friend bool operator==(const MoveEvent&, const MoveEvent&) = default;
};

/// A filter graph that shows its video in the window has events to take; `instance` is what the window gave
/// the graph.
struct GraphEvent {
    std::intptr_t instance = 0;

    friend bool operator==(const GraphEvent&, const GraphEvent&) = default;
};

using Event = std::variant<PaintEvent, ClickEvent, MoveEvent, GraphEvent>;

/// Takes what reaches a window; called without any lock held, so that it may post, paint or destroy.
using EventHandler = std::function<void(const Event& event)>;

struct WindowOptions {
    /// What the window is, for a host that tells windows apart; it need not be unique.
    std::string name;
    WindowHandle parent = kNoWindow;
    /// In the parent's client area.
    PiRect rect;
    bool shown = false;
    /// What a new client pixmap starts with, and what a window without a handler paints.
    std::uint32_t background = 0xFF000000;
    EventHandler handler;
};

/// kNoWindow, and no window, when the parent does not exist.
WindowHandle NewWindow(WindowOptions options);
/// Destroys the window's children first; false for a window that does not exist.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
/// Empty for a window that does not exist.
std::string GetName(WindowHandle window);
WindowHandle GetParent(WindowHandle window);

/// Has the window's handler take `event` at once; a window without one takes only paints. False for a
/// window that does not exist.
bool Deliver(WindowHandle window, const Event& event);
/// Queues the event for the host; false for a window that does not exist.
bool Post(WindowHandle window, const Event& event);
/// Takes the oldest event posted to the window.
std::optional<Event> TakeEvent(WindowHandle window);

/// Answers whether it was shown before.
bool Show(WindowHandle window, bool shown);
/// Whether it and every window it lies in are shown.
bool IsShown(WindowHandle window);

/// Moves the window in its parent's client area; a new size gives it a new client pixmap, which is to be
/// painted.
bool Place(WindowHandle window, const PiRect& rect);
/// The rectangle in the parent's client area; empty for a window that does not exist.
PiRect GetRect(WindowHandle window);
/// The client area, at the origin.
PiRect GetClientArea(WindowHandle window);

/// The window that takes the keyboard; answers the window that had it.
WindowHandle GiveFocus(WindowHandle window);
WindowHandle GetFocus();

/// Null for a window that does not exist, or one of no area.
WinPIPixmap* GetClientPixmap(WindowHandle window);

/// Marks the window as needing paint.
void Invalidate(WindowHandle window);
bool NeedsPaint(WindowHandle window);
/// Paints the window when it needs it: its handler takes a `PaintEvent`, and the window no longer needs
/// paint.
void Update(WindowHandle window);

}  // namespace WindowSystem
