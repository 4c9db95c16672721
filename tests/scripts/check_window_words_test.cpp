/*
 * Checks the script check-window-words, which keeps message parameters, message numbers and
 * another platform's window names out of the engine, where a window takes typed events. The engine
 * must pass, and so must the planted lines whose complaint is empty.
 */
#include <gmock/gmock.h>

#include "scripts/source_check.h"

namespace test {
namespace {

TEST(CheckWindowWords, PassesTheEngine) { ExpectPassesTheEngine("check-window-words"); }

TEST(CheckWindowWords, RefusesMessageParametersAndNumbers) {
    // A message number is refused in hexadecimal, in decimal and as an offset from kUser, and a
    // window name even where the engine declares it, as with CreateWindow. Names must match whole:
    // TLPARAMArray contains LPARAM, kPaintOrder starts with kPaint and SetFocusedButton starts
    // with SetFocus, yet all three pass, as does a comment.
    const Planted cases[] = {
        {"surfaces/a.h", "using WParam = std::uintptr_t;",
         "surfaces/a.h:2: `WParam` is a message parameter; a window takes typed events"},
        {"decoders/a.cpp", "void On(std::uint32_t message, LPARAM lparam);",
         "`LPARAM` is a message parameter"},
        {"surfaces/a.h", "inline constexpr std::uint32_t kPaint = 0x000F;",
         "`kPaint = 0x000F` is a message number"},
        {"surfaces/a.h", "static constexpr std::uint32_t kLeftButtonDown = 513;", "`kLeftButtonDown = 513`"},
        {"decoders/a.h", "constexpr std::uint32_t kGraphNotify = kUser + 99;",
         "`kUser +` is a message number"},
        {"decoders/a.cpp", "if (message == WM_PAINT) return;", "`WM_PAINT` is a window message"},
        {"surfaces/a.cpp", "return DefWindowProc(window, message, 0, 0);",
         "`DefWindowProc` is a window procedure"},
        {"surfaces/a.h", "WindowHandle CreateWindow(WindowOptions options);",
         "`CreateWindow` is another platform's window word"},
        {"decoders/a.cpp", "const PiRect client = GetClientRect(window);", "`GetClientRect`"},
        {"pixmap/a.h", "PIPixmap* AsHDC();", "`AsHDC` is another platform's window word"},
        {"pixmap/a.cpp", "options.operation = PIToWinTransferMode(mode);", "`PIToWinTransferMode`"},
        {"surfaces/a.cpp", "WindowHandle had = GiveFocus(window);", ""},
        {"model/a.h", "void SetFocusedButton(int button);", ""},
        {"surfaces/a.cpp", "Post(window, PaintEvent{});", ""},
        {"surfaces/a.cpp", "// kPaint = 0x000F, as WM_PAINT once was", ""},
        {"model/a.h", "class TLPARAMArray;", ""},
        {"decoders/a.h", "constexpr std::int32_t kPaintOrder = 3;", ""},
    };
    ExpectVerdictsOnPlanted("check-window-words", cases);
}

}  // namespace
}  // namespace test
