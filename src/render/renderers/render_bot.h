#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/util/geometry.h"
#include "render/renderers/held.h"
#include "render/renderers/pi_color.h"

class PIPixmap;

namespace DidedSurface {
class PiBrush;
class PiFont;
class PiPen;
}  // namespace DidedSurface

namespace DidedCompositor {

class CompositorPixmapContext;

using DidedSurface::PiBrush;
using DidedSurface::PiFont;
using DidedSurface::PiPen;

/// The kind codes that make a bot, and the kind indexes under which the render manager files them.
enum RenderBotKind : std::int32_t {
    kGDIBotCode = 0x1,
    kGLBotCode = 0x10,
    kD3DBotCode = 0x100,
    kGDIBotIndex = 1,
    kGLBotIndex = 2,
    kD3DBotIndex = 3,
};

/// A drawing back end: lines, rectangles, fills, text and pixmaps drawn into a pixmap context, and whole
/// pixmaps turned, flipped and scaled. Coordinates are pixels from the top left of the context's pixmap,
/// unless a bot's `DeviceRect` says otherwise; a rectangle's line runs from its origin to its far corner.
///
/// A bot holds the current pen, brush, font and highlight brush, each owned or borrowed, and the text scale
/// and selection that the items which draw text set just before they draw. Every operation of this class
/// draws nothing: a back end overrides what it can draw.
class RenderBot {
public:
    RenderBot(std::int32_t kind_index, std::int32_t kind_code);
    RenderBot(const RenderBot&) = delete;
    RenderBot& operator=(const RenderBot&) = delete;
    virtual ~RenderBot();

    std::int32_t GetKindIndex() const { return kind_index_; }
    std::int32_t GetKindCode() const { return kind_code_; }

    // Each setter lets go of the primitive of its role, deleting it when it was handed over, then holds the
    // new one: a `std::unique_ptr` hands it over, a raw pointer lends it.
    virtual void SetPen(Held<PiPen> pen);
    virtual void SetBrush(Held<PiBrush> brush);
    virtual void SetFont(Held<PiFont> font);
    virtual void SetHighlightBrush(Held<PiBrush> brush);

    /// `rect` in this bot's own coordinates on a surface of `surface_height` rows.
    virtual PiRect DeviceRect(const PiRect& rect, std::int32_t surface_height) const;
    /// Position truncated toward zero, extents rounded.
    virtual PiRect ToPiRect(const PiFRect& rect) const;

    virtual void Setup() = 0;
    virtual void Flush(CompositorPixmapContext& context) = 0;

    virtual void Clear(CompositorPixmapContext& context, const PiColor& color);
    virtual void ClearToDefault(CompositorPixmapContext& context);
    virtual void DrawXorLine(CompositorPixmapContext& context, const PiRect& line, float z,
                             const PiColor& color);
    /// With the current pen.
    virtual void DrawLine(CompositorPixmapContext& context, const PiRect& line, float z);
    virtual void DrawLine(CompositorPixmapContext& context, const PiRect& line, float z,
                          const PiColor& color);
    /// With the current pen.
    virtual void DrawRect(CompositorPixmapContext& context, const PiRect& rect, float z);
    virtual void DrawRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                          const PiColor& color);
    virtual void DrawDashedRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                                const PiColor& color);
    /// With the current brush.
    virtual void FillRect(CompositorPixmapContext& context, const PiFRect& rect, float z);
    virtual void FillRect(CompositorPixmapContext& context, const PiFRect& rect, float z,
                          const PiColor& color);
    virtual void SetBlending(bool on);

    /// `justification` 0 puts the lines at the left of `layout`, 1 centres them, 2 puts them at the right.
    virtual void DrawOutlinedText(CompositorPixmapContext& context, std::u16string_view text, float z,
                                  const PiFRect& layout, std::int32_t justification, const PiPen* outline,
                                  std::int32_t unused);
    /// Text painted by the current brush, over the current selection painted by the highlight brush.
    virtual void DrawText(CompositorPixmapContext& context, std::u16string_view text, float z,
                          const PiFRect& layout, std::int32_t justification, bool fast_compositing,
                          std::int32_t unused);
    void DrawText(CompositorPixmapContext& context, std::u16string_view text, const PiFRect& layout,
                  std::int32_t justification, std::int32_t unused1, std::int32_t unused2);

    /// Copies the area `from` of `source` onto `to`, moved by `offset`, scaling where the extents differ.
    virtual void DrawPixmap(CompositorPixmapContext& context, const PiRect& to, std::int32_t surface_height,
                            const std::array<float, 3>& offset, const PIPixmap& source, const PiRect& from);

    // These replace the context's pixmap, or copy it, instead of drawing into it.

    /// A new context of the compositor manager's; this one is empty.
    virtual CompositorPixmapContext* Duplicate(CompositorPixmapContext& context);
    virtual void Rotate(CompositorPixmapContext& context, float degrees);
    virtual void FlipVertical(CompositorPixmapContext& context);
    virtual void FlipHorizontal(CompositorPixmapContext& context);
    /// Only the extents of `size` count.
    virtual void Resize(CompositorPixmapContext& context, const PiRect& size);
    /// Scaled into the extents of `size`, keeping its aspect, centred on `background`.
    virtual void Fit(CompositorPixmapContext& context, const PiRect& size, const PiColor& background);

    // The width of the lines that a colour is given for.
    std::uint32_t GetLineWidth() const { return line_width_; }
    void SetLineWidth(std::uint32_t width) { line_width_ = width; }

    PiPen* GetPen() const { return pen_.get(); }
    PiBrush* GetBrush() const { return brush_.get(); }
    PiFont* GetFont() const { return font_.get(); }
    PiBrush* GetHighlightBrush() const { return highlight_brush_.get(); }

    // The world scale of text, which the items that draw text set and put back to 1.
    double text_scale_x_ = 1.0;
    double text_scale_y_ = 1.0;

    // The characters [start, end) that `DrawText` underlays with the highlight brush, when shown.
    std::int32_t selection_start_ = 0;
    std::int32_t selection_end_ = 0;
    bool selection_shown_ = false;

private:
    std::int32_t kind_index_;
    std::int32_t kind_code_;
    std::uint32_t line_width_ = 1;
    Held<PiPen> pen_;
    Held<PiBrush> brush_;
    Held<PiFont> font_;
    Held<PiBrush> highlight_brush_;
};

}  // namespace DidedCompositor
