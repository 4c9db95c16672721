#pragma once

#include <cstdint>

class PGCEditor;

namespace DidedCompositor {
class MenuCompositor;
}

namespace MenuCore {
class MenuEditor;
}

namespace Deduva {

/// The layers of a menu that one drawing shows.
struct CompilerLayers {
    bool video = false;
    bool subpicture = false;
    bool full_contrast = false;  ///< Every item drawn at contrast 15, as a subpicture's shapes must be.
};

/// The process-wide compiler compositor, bound to one menu for one drawing of width x height pixels. It lets
/// the menu go however the drawing ends, so that the next menu is drawn without any of this one's items.
class CompilerDrawing {
public:
    /// Without a compositor manager, throws -19001 "Not Initialized".
    CompilerDrawing(const MenuCore::MenuEditor& menu, const PGCEditor& pgc, std::uint32_t width,
                    std::uint32_t height, CompilerLayers layers);
    CompilerDrawing(const CompilerDrawing&) = delete;
    CompilerDrawing& operator=(const CompilerDrawing&) = delete;
    ~CompilerDrawing();

    DidedCompositor::MenuCompositor& Compositor() const { return compositor_; }

private:
    DidedCompositor::MenuCompositor& compositor_;
};

/// Throws -19001 "Not Initialized" when the process has no compositor manager to compile with.
void RequireCompositorManager();

}  // namespace Deduva
