/*
 * Keeps the process's windows in one table behind one mutex, together with their client pixmaps,
 * their posted events and the keyboard focus. The helpers Find, FillClient and MakeClient expect
 * the caller to hold the lock. It is not recursive, so code that holds it must not call a function
 * that takes it. Events travel two ways: Deliver runs the window's handler at once with the lock
 * released, while Post queues an event until TakeEvent fetches it.
 */
#include "surfaces/window_system.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"

namespace WindowSystem {
namespace {

/// The client pixmap of every window has 32 bits, as the display would.
constexpr int kClientDepth = 32;

struct Window {
    WindowOptions options;
    std::unique_ptr<WinPIPixmap> client;
    std::deque<Event> posted;
    // Starts true, so the first Update paints a new window.
    bool needs_paint = true;
};

/// The process's windows.
struct Table {
    // Map nodes stay put while other windows come and go, so a Window pointer holds until its own
    // entry is erased.
    std::map<WindowHandle, Window> windows;
    WindowHandle next_handle = 1;
    WindowHandle focus = kNoWindow;
};

Table& TheTable() {
    static Table table;
    return table;
}

/// Graphs post their events from their own threads. No handler runs under the lock, so that what it waits
/// for may post.
std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

using Guard = std::lock_guard<std::mutex>;

// The pointer is good only while the caller keeps the lock. Handles start at 1, so kNoWindow finds
// nothing, which is how a walk up the parents ends.
Window* Find(WindowHandle window) {
    auto& windows = TheTable().windows;
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

void FillClient(Window& window) {
    if (window.client) ThrowIfFailed(Graphics(*window.client).Clear(window.options.background));
}

// The old pixmap goes first, so an empty rectangle leaves the window with none, and FillClient
// then has nothing to fill.
void MakeClient(Window& window) {
    window.client.reset();
    if (window.options.rect.IsEmpty()) return;
    window.client = std::make_unique<WinPIPixmap>(kInBitmap, window.options.rect.width,
                                                  window.options.rect.height, kClientDepth);
    FillClient(window);
}

/// Runs `read` over the window under the lock; `otherwise` for a window that does not exist.
template <typename T, typename Reader>
T Read(WindowHandle window, T otherwise, Reader read) {
    // The result is copied out before the lock is released. `read` runs under the lock and must
    // not call back into functions that take it.
    const Guard lock(TableLock());
    const Window* found = Find(window);
    return found != nullptr ? read(*found) : otherwise;
}

}  // namespace

WindowHandle NewWindow(WindowOptions options) {
    const Guard lock(TableLock());
    Table& table = TheTable();
    // Checked before a handle is drawn, so a refused window uses up no number.
    if (options.parent != kNoWindow && Find(options.parent) == nullptr) return kNoWindow;
    const WindowHandle handle = table.next_handle++;
    Window& window = table.windows[handle];
    window.options = std::move(options);
    MakeClient(window);
    return handle;
}

bool DestroyWindow(WindowHandle window) {
    std::vector<WindowHandle> children;
    {
        const Guard lock(TableLock());
        if (Find(window) == nullptr) return false;
        for (const auto& [handle, other] : TheTable().windows) {
            if (other.options.parent == window) children.push_back(handle);
        }
    }
    // The block above has released the lock, because each nested call takes it again. With A
    // holding B and B holding C, the entries go in the order C, B, A.
    for (const WindowHandle child : children) DestroyWindow(child);
    const Guard lock(TableLock());
    Table& table = TheTable();
    table.windows.erase(window);
    if (table.focus == window) table.focus = kNoWindow;
    return true;
}

bool IsWindow(WindowHandle window) {
    return Read(window, false, [](const Window&) { return true; });
}

std::string GetName(WindowHandle window) {
    return Read(window, std::string(), [](const Window& found) { return found.options.name; });
}

WindowHandle GetParent(WindowHandle window) {
    return Read(window, kNoWindow, [](const Window& found) { return found.options.parent; });
}

bool Deliver(WindowHandle window, const Event& event) {
    EventHandler handler;
    {
        const Guard lock(TableLock());
        Window* target = Find(window);
        if (target == nullptr) return false;
        // Copied so that it can run after the lock is released, and so that it outlives its window
        // if it destroys it.
        handler = target->options.handler;
        if (!handler && std::holds_alternative<PaintEvent>(event)) FillClient(*target);
    }
    if (handler) handler(event);
    if (std::holds_alternative<PaintEvent>(event)) {
        const Guard lock(TableLock());
        // Looked up again because the handler may have destroyed the window, which makes the
        // earlier pointer stale.
        if (Window* target = Find(window)) target->needs_paint = false;
    }
    return true;
}

bool Post(WindowHandle window, const Event& event) {
    const Guard lock(TableLock());
    Window* target = Find(window);
    if (target == nullptr) return false;
    target->posted.push_back(event);
    return true;
}

std::optional<Event> TakeEvent(WindowHandle window) {
    const Guard lock(TableLock());
    Window* target = Find(window);
    if (target == nullptr || target->posted.empty()) return std::nullopt;
    // Copied before the pop, which destroys the queue's front element.
    const Event event = target->posted.front();
    target->posted.pop_front();
    return event;
}

bool Show(WindowHandle window, bool shown) {
    const Guard lock(TableLock());
    Window* target = Find(window);
    if (target == nullptr) return false;
    const bool was_shown = target->options.shown;
    target->options.shown = shown;
    return was_shown;
}

bool IsShown(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    // Without this test an unknown window would skip the loop and count as shown.
    if (target == nullptr) return false;
    for (; target != nullptr; target = Find(target->options.parent)) {
        if (!target->options.shown) return false;
    }
    return true;
}

bool Place(WindowHandle window, const PiRect& rect) {
    const Guard lock(TableLock());
    Window* target = Find(window);
    if (target == nullptr) return false;
    // Compared before the rectangle is overwritten. Moving a 100x50 window from (0,0) to (10,10)
    // keeps its pixmap and pixels; making it 100x60 replaces the pixmap.
    const bool resized = rect.GetSize() != target->options.rect.GetSize();
    target->options.rect = rect;
    if (resized) {
        MakeClient(*target);
        target->needs_paint = true;
    }
    return true;
}

PiRect GetRect(WindowHandle window) {
    return Read(window, PiRect(), [](const Window& found) { return found.options.rect; });
}

PiRect GetClientArea(WindowHandle window) {
    return Read(window, PiRect(), [](const Window& found) {
        return PiRect({0, 0}, found.options.rect.GetSize());
    });
}

WindowHandle GiveFocus(WindowHandle window) {
    const Guard lock(TableLock());
    Table& table = TheTable();
    const WindowHandle previous = table.focus;
    // An unknown window leaves the focus where it was, while kNoWindow clears it. The previous
    // holder is the answer in both cases.
    if (window == kNoWindow || Find(window) != nullptr) table.focus = window;
    return previous;
}

WindowHandle GetFocus() {
    const Guard lock(TableLock());
    return TheTable().focus;
}

// The table still owns the pixmap. The pointer dies when the window is destroyed or Place gives it
// a new size, so fetch it anew after either.
WinPIPixmap* GetClientPixmap(WindowHandle window) {
    return Read(window, static_cast<WinPIPixmap*>(nullptr),
                [](const Window& found) { return found.client.get(); });
}

void Invalidate(WindowHandle window) {
    const Guard lock(TableLock());
    if (Window* target = Find(window)) target->needs_paint = true;
}

bool NeedsPaint(WindowHandle window) {
    return Read(window, false, [](const Window& found) { return found.needs_paint; });
}

void Update(WindowHandle window) {
    if (NeedsPaint(window)) Deliver(window, PaintEvent{});
}

}  // namespace WindowSystem
