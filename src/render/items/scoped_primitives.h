#pragma once

#include "render/renderers/render_bot.h"

namespace DidedCompositor {

/// Lends a bot a font and a brush for the drawing of one item, and takes them back before they go.
class ScopedPrimitives {
public:
    ScopedPrimitives(RenderBot& bot, PiFont* font, PiBrush* brush) : bot_(bot) {
        bot_.SetFont(font);
        bot_.SetBrush(brush);
    }
    ScopedPrimitives(const ScopedPrimitives&) = delete;
    ScopedPrimitives& operator=(const ScopedPrimitives&) = delete;
    ~ScopedPrimitives() {
        bot_.SetFont(nullptr);
        bot_.SetBrush(nullptr);
    }

private:
    RenderBot& bot_;
};

}  // namespace DidedCompositor
