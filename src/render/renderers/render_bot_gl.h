#pragma once

#include "render/renderers/render_bot.h"

namespace DidedCompositor {

/// Draws lines, outlines, fills and pixmaps with OpenGL into the context's pixmap, through an OpenGL context
/// that it makes over the pixmap when it first draws there. Its coordinates count rows from the bottom
/// (`DeviceRect`), one unit to a pixel; it draws no text and transforms no pixmap.
class RenderBotGL : public RenderBot {
public:
    RenderBotGL() : RenderBot(kGLBotIndex, kGLBotCode) {}

    PiRect DeviceRect(const PiRect& rect, std::int32_t surface_height) const override;

    /// The projection and blending of every OpenGL context that this bot makes.
    void Setup() override;
    void Flush(CompositorPixmapContext& context) override;

    void ClearToDefault(CompositorPixmapContext& context) override;
    void DrawLine(CompositorPixmapContext& context, const PiRect& line, float z,
                  const PiColor& color) override;
    void DrawRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                  const PiColor& color) override;
    void DrawDashedRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                        const PiColor& color) override;
    void FillRect(CompositorPixmapContext& context, const PiFRect& rect, float z,
                  const PiColor& color) override;
    void SetBlending(bool on) override;
    void DrawPixmap(CompositorPixmapContext& context, const PiRect& to, std::int32_t surface_height,
                    const std::array<float, 3>& offset, const PIPixmap& source, const PiRect& from) override;

    using RenderBot::DrawLine;
    using RenderBot::DrawRect;
    using RenderBot::FillRect;

private:
    /// Makes the context's OpenGL context current, giving a new one this bot's state; false without one.
    bool MakeCurrent(CompositorPixmapContext& context);
    float LineWidth() const;

    bool blending_ = true;
};

/// A bot that draws nothing.
class RenderBotD3D : public RenderBot {
public:
    RenderBotD3D() : RenderBot(kD3DBotIndex, kD3DBotCode) {}

    void Setup() override {}
    void Flush(CompositorPixmapContext&) override {}
};

}  // namespace DidedCompositor
