#include "surfaces/window_system.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "pixmap/graphics.h"
#include "pixmap/win_gdi_pixmap.h"

namespace WindowSystem {
namespace {

/// The client pixmap of every window has 32 bits, as the display would.
constexpr int kClientDepth = 32;

struct Window {
    std::string class_name;
    std::uint32_t style = 0;
    WindowHandle parent = kNoWindow;
    PiRect rect;
    std::intptr_t user_data = 0;
    std::unique_ptr<WinGDIPIPixmap> client;
    std::deque<Message> posted;
    bool needs_paint = true;
};

struct Registered {
    WindowClass window_class;
    std::uint32_t atom = 0;
};

/// The process's windows and classes.
struct Table {
    std::map<std::string, Registered, std::less<>> classes;
    std::map<WindowHandle, Window> windows;
    WindowHandle next_handle = 1;
    std::uint32_t next_atom = 0xC000;
    int registrations = 0;
    WindowHandle focus = kNoWindow;
};

Table& TheTable() {
    static Table table;
    return table;
}

/// Graphs post their events from their own threads. No procedure runs under the lock, so that what it
/// waits for may post.
std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

using Guard = std::lock_guard<std::mutex>;

Window* Find(WindowHandle window) {
    auto& windows = TheTable().windows;
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

const Registered* ClassOf(const Window& window) {
    auto& classes = TheTable().classes;
    const auto found = classes.find(window.class_name);
    return found == classes.end() ? nullptr : &found->second;
}

void FillClient(Window& window) {
    if (!window.client) return;
    const Registered* registered = ClassOf(window);
    Graphics graphics(*window.client);
    graphics.Clear(registered != nullptr ? registered->window_class.background : 0xFF000000);
}

void MakeClient(Window& window) {
    window.client.reset();
    if (window.rect.IsEmpty()) return;
    window.client = std::make_unique<WinGDIPIPixmap>(window.rect.width, window.rect.height, kClientDepth);
    FillClient(window);
}

}  // namespace

LParam PackPoint(std::int16_t x, std::int16_t y) {
    return static_cast<LParam>(static_cast<std::uint16_t>(x) | std::uint32_t{static_cast<std::uint16_t>(y)}
                                                                   << 16);
}

std::uint32_t RegisterClass(const WindowClass& window_class) {
    const Guard lock(TableLock());
    Table& table = TheTable();
    if (window_class.name.empty() || window_class.procedure == nullptr ||
        table.classes.contains(window_class.name))
        return 0;
    const std::uint32_t atom = table.next_atom++;
    table.classes.emplace(window_class.name, Registered{window_class, atom});
    ++table.registrations;
    return atom;
}

bool IsClassRegistered(std::string_view name) {
    const Guard lock(TableLock());
    return TheTable().classes.contains(name);
}

int CountClassRegistrations() {
    const Guard lock(TableLock());
    return TheTable().registrations;
}

WindowHandle CreateWindow(std::string_view class_name, std::uint32_t style, const PiRect& rect,
                          WindowHandle parent, void* creation) {
    WindowHandle handle = kNoWindow;
    {
        const Guard lock(TableLock());
        Table& table = TheTable();
        if (!table.classes.contains(class_name) || (parent != kNoWindow && Find(parent) == nullptr))
            return kNoWindow;
        handle = table.next_handle++;
        Window& window = table.windows[handle];
        window.class_name = std::string(class_name);
        window.style = style;
        window.parent = parent;
        window.rect = rect;
        MakeClient(window);
    }
    if (SendMessage(handle, kNonClientCreate, 0, reinterpret_cast<LParam>(creation)) == 0) {
        const Guard lock(TableLock());
        TheTable().windows.erase(handle);
        return kNoWindow;
    }
    return handle;
}

bool DestroyWindow(WindowHandle window) {
    std::vector<WindowHandle> children;
    {
        const Guard lock(TableLock());
        if (Find(window) == nullptr) return false;
        for (const auto& [handle, other] : TheTable().windows) {
            if (other.parent == window) children.push_back(handle);
        }
    }
    for (const WindowHandle child : children) DestroyWindow(child);
    SendMessage(window, kNonClientDestroy, 0, 0);
    const Guard lock(TableLock());
    Table& table = TheTable();
    table.windows.erase(window);
    if (table.focus == window) table.focus = kNoWindow;
    return true;
}

bool IsWindow(WindowHandle window) {
    const Guard lock(TableLock());
    return Find(window) != nullptr;
}

Result SendMessage(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam) {
    WindowProcedure procedure = nullptr;
    {
        const Guard lock(TableLock());
        const Window* target = Find(window);
        const Registered* registered = target != nullptr ? ClassOf(*target) : nullptr;
        if (registered == nullptr) return 0;
        procedure = registered->window_class.procedure;
    }
    return procedure(window, message, wparam, lparam);
}

bool PostMessage(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam) {
    const Guard lock(TableLock());
    Window* target = Find(window);
    if (target == nullptr) return false;
    target->posted.push_back({window, message, wparam, lparam});
    return true;
}

std::optional<Message> TakeMessage(WindowHandle window) {
    const Guard lock(TableLock());
    Window* target = Find(window);
    if (target == nullptr || target->posted.empty()) return std::nullopt;
    const Message message = target->posted.front();
    target->posted.pop_front();
    return message;
}

Result DefWindowProc(WindowHandle window, std::uint32_t message, WParam, LParam) {
    switch (message) {
        case kNonClientCreate: return 1;
        case kPaint:
            BeginPaint(window);
            EndPaint(window);
            return 0;
        case kEraseBackground: {
            const Guard lock(TableLock());
            if (Window* target = Find(window)) FillClient(*target);
            return 1;
        }
        default: return 0;
    }
}

bool ShowWindow(WindowHandle window, ShowCommand command) {
    const Guard lock(TableLock());
    Window* target = Find(window);
    if (target == nullptr) return false;
    const bool was_visible = (target->style & kVisible) != 0;
    if (command == ShowCommand::Show) {
        target->style |= kVisible;
    } else {
        target->style &= ~kVisible;
    }
    return was_visible;
}

bool IsWindowVisible(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    if (target == nullptr) return false;
    for (; target != nullptr; target = Find(target->parent)) {
        if ((target->style & kVisible) == 0) return false;
    }
    return true;
}

bool MoveWindow(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                bool repaint) {
    {
        const Guard lock(TableLock());
        Window* target = Find(window);
        if (target == nullptr) return false;
        const PiRect rect({x, y}, {width, height});
        const bool resized = rect.GetSize() != target->rect.GetSize();
        target->rect = rect;
        if (resized) {
            MakeClient(*target);
            target->needs_paint = true;
        }
    }
    if (repaint) UpdateWindow(window);
    return true;
}

void AdjustWindowRectEx(PiRect&, std::uint32_t, bool, std::uint32_t) {}

PiRect GetWindowRect(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    return target != nullptr ? target->rect : PiRect();
}

PiRect GetClientRect(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    return target != nullptr ? PiRect({0, 0}, target->rect.GetSize()) : PiRect();
}

WindowHandle GetParent(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    return target != nullptr ? target->parent : kNoWindow;
}

std::uint32_t GetStyle(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    return target != nullptr ? target->style : 0;
}

WindowHandle SetFocus(WindowHandle window) {
    const Guard lock(TableLock());
    Table& table = TheTable();
    const WindowHandle previous = table.focus;
    if (window == kNoWindow || Find(window) != nullptr) table.focus = window;
    return previous;
}

WindowHandle GetFocus() {
    const Guard lock(TableLock());
    return TheTable().focus;
}

void SetUserData(WindowHandle window, std::intptr_t data) {
    const Guard lock(TableLock());
    if (Window* target = Find(window)) target->user_data = data;
}

std::intptr_t GetUserData(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    return target != nullptr ? target->user_data : 0;
}

WinGDIPIPixmap* GetClientPixmap(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    return target != nullptr ? target->client.get() : nullptr;
}

void InvalidateWindow(WindowHandle window) {
    const Guard lock(TableLock());
    if (Window* target = Find(window)) target->needs_paint = true;
}

bool NeedsPaint(WindowHandle window) {
    const Guard lock(TableLock());
    const Window* target = Find(window);
    return target != nullptr && target->needs_paint;
}

void UpdateWindow(WindowHandle window) {
    if (NeedsPaint(window)) SendMessage(window, kPaint, 0, 0);
}

WinGDIPIPixmap* BeginPaint(WindowHandle window) {
    if (NeedsPaint(window)) SendMessage(window, kEraseBackground, 0, 0);
    return GetClientPixmap(window);
}

void EndPaint(WindowHandle window) {
    const Guard lock(TableLock());
    if (Window* target = Find(window)) target->needs_paint = false;
}

}  // namespace WindowSystem
