#pragma once

#include <memory>

#include "render/renderers/render_bot.h"

class Graphics;
class PIPixmap;

namespace DidedCompositor {

class GdiBrush;
class GdiPen;
struct GdiPlusFont;
class TextLayoutCache;

/// The bot that draws every menu: shapes and text by coverage, laid through brushes with straight alpha, and
/// pixmaps through the pixmap scaler, all within the clip of the context's pixmap. It also turns, mirrors,
/// scales and fits whole pixmaps. Its contexts hold `WinPIPixmap`s; one without is left as it is.
///
/// One thread draws through a bot at a time, as it does with the pixmaps it draws into: its operations share
/// the current pen, brush, font and laid-out text, and the drawing context of a pixmap, so no lock of one
/// operation alone could keep them whole.
class RenderBotGDI : public RenderBot {
public:
    RenderBotGDI();
    ~RenderBotGDI() override;

    /// Throw `std::range_error` for a brush kind that is not painted.
    static std::unique_ptr<GdiBrush> PiBrush2GDI(const PiBrush& brush);
    static std::unique_ptr<GdiPen> PiPen2GDI(const PiPen& pen);

    void SetPen(Held<PiPen> pen) override;
    void SetBrush(Held<PiBrush> brush) override;
    void SetFont(Held<PiFont> font) override;
    void SetHighlightBrush(Held<PiBrush> brush) override;

    PiRect DeviceRect(const PiRect& rect, std::int32_t surface_height) const override;
    void Setup() override;
    void Flush(CompositorPixmapContext& context) override;
    void SetBlending(bool on) override;

    void Clear(CompositorPixmapContext& context, const PiColor& color) override;
    /// Opaque red.
    void ClearToDefault(CompositorPixmapContext& context) override;
    /// Red, green and blue exclusive-or the colour's, along a line of the line width.
    void DrawXorLine(CompositorPixmapContext& context, const PiRect& line, float z,
                     const PiColor& color) override;
    /// Smoothed.
    void DrawLine(CompositorPixmapContext& context, const PiRect& line, float z) override;
    void DrawLine(CompositorPixmapContext& context, const PiRect& line, float z,
                  const PiColor& color) override;
    void DrawRect(CompositorPixmapContext& context, const PiRect& rect, float z) override;
    void DrawRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                  const PiColor& color) override;
    /// Dashes and gaps of five line widths, from the top left corner round.
    void DrawDashedRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                        const PiColor& color) override;
    void FillRect(CompositorPixmapContext& context, const PiFRect& rect, float z) override;
    void FillRect(CompositorPixmapContext& context, const PiFRect& rect, float z,
                  const PiColor& color) override;

    /// The text over its outline widened by the pen, in the pen's colour or, for a pen of a pattern, black.
    void DrawOutlinedText(CompositorPixmapContext& context, std::u16string_view text, float z,
                          const PiFRect& layout, std::int32_t justification, const PiPen* outline,
                          std::int32_t unused) override;
    void DrawText(CompositorPixmapContext& context, std::u16string_view text, float z, const PiFRect& layout,
                  std::int32_t justification, bool fast_compositing, std::int32_t unused) override;
    using RenderBot::DrawText;

    void DrawPixmap(CompositorPixmapContext& context, const PiRect& to, std::int32_t surface_height,
                    const std::array<float, 3>& offset, const PIPixmap& source, const PiRect& from) override;

    CompositorPixmapContext* Duplicate(CompositorPixmapContext& context) override;
    /// By 90, 180 or 270 degrees clockwise; any other angle but 0 throws QK_X code 1.
    void Rotate(CompositorPixmapContext& context, float degrees) override;
    void FlipVertical(CompositorPixmapContext& context) override;
    void FlipHorizontal(CompositorPixmapContext& context) override;
    void Resize(CompositorPixmapContext& context, const PiRect& size) override;
    void Fit(CompositorPixmapContext& context, const PiRect& size, const PiColor& background) override;
    /// Where `Fit` puts the context's pixmap inside the extents of `size`.
    PiRect FitRect(CompositorPixmapContext& context, const PiRect& size) const;

private:
    void DrawTextOf(CompositorPixmapContext& context, std::u16string_view text, const PiFRect& layout,
                    std::int32_t justification, bool fast_compositing, const PiPen* outline, bool selection);

    std::unique_ptr<GdiPen> gdi_pen_;
    std::unique_ptr<GdiBrush> gdi_brush_;
    std::unique_ptr<GdiBrush> gdi_highlight_brush_;
    std::unique_ptr<GdiPlusFont> gdi_font_;
    std::unique_ptr<TextLayoutCache> layouts_;
};

}  // namespace DidedCompositor
