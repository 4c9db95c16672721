#pragma once

#include "render/compositor/compositor_mgr.h"

namespace authoring {

/// What menus are drawn with while the command compiles them, in a build too.
class MenuDrawing {
public:
    MenuDrawing() { manager_.Initialize(); }

private:
    DidedCompositor::CompositorMgr manager_;
};

}  // namespace authoring
