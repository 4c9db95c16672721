/*
 * Lends the shared compiler compositor to one menu for the lifetime of an object. The constructor
 * binds the menu, sets size and layers and draws everything, so the compositor holds the finished
 * drawing once it returns; the destructor resets it. As the compositor is shared, two such objects
 * must not be alive together.
 */
#include "macros/menus/compiler/compiler_drawing.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"

namespace Deduva {
namespace {

DidedCompositor::MenuCompositor& CompilerCompositor() {
    RequireCompositorManager();
    return DidedCompositor::CompositorMgr::GetCompositorMgr()->GetCompilerCompositor();
}

}  // namespace

void RequireCompositorManager() {
    if (DidedCompositor::CompositorMgr::GetCompositorMgr() == nullptr)
        QK_X::Throw(msg::kNotInitialized, "no compositor manager");
}

CompilerDrawing::CompilerDrawing(const MenuCore::MenuEditor& menu, const PGCEditor& pgc, std::uint32_t width,
                                 std::uint32_t height, CompilerLayers layers)
    : compositor_(CompilerCompositor()) {
    try {
        // Each step may clear the page; nothing is drawn before the last, so one clear does for them all.
        compositor_.HoldClears();
        compositor_.SetEditors(menu, pgc, false, false);
        compositor_.SetDestSize(width, height);
        compositor_.ClearPixmap();
        compositor_.SetVideoEnabled(layers.video);
        compositor_.SetSubpictureEnabled(layers.subpicture);
        // Highlights and the interface overlay stay off whatever layers were asked for.
        compositor_.SetHighlightEnabled(false);
        compositor_.SetUIOverlayEnabled(false);
        compositor_.SetFullContrast(layers.full_contrast);
        compositor_.MakeHeldClear();
        compositor_.UpdateAll();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the hold on clears is ended and
        // the menu let go here too.
        compositor_.MakeHeldClear();
        compositor_.ResetData(true);
        throw;
    }
}

CompilerDrawing::~CompilerDrawing() { compositor_.ResetData(true); }

}  // namespace Deduva
