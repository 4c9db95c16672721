/*
 * Draws lines, rectangles, text and pixmaps into the bitmap behind a compositor pixmap context.
 * The setters turn the held pen, brush, font and highlight brush into their GDI counterparts, and
 * the drawing methods without a colour use those, so a primitive has to be set before them. A
 * shape or text takes one path: `GraphicsOf` opens the drawing context, `RasterOf` reads its clip
 * and scale, the platform layer computes a coverage mask, and `PaintCoverage` lays a brush through
 * it. Pixmap copies go through `StretchBits` instead. Rotating, mirroring sideways, resizing and
 * fitting build a new pixmap and hand it to the context last.
 */
#include "render/renderers/render_bot_gdi.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/util/unicode.h"
#include "pixmap/graphics.h"
#include "pixmap/pixel_rows.h"
#include "pixmap/win_pixmap.h"
#include "platform/text/shape_coverage.h"
#include "platform/text/text_layout.h"
#include "render/compositor/compositor_mgr.h"
#include "render/items/gdiplus_text_box_utils.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/gdi_paint.h"
#include "render/renderers/text_layout_cache.h"

namespace DidedCompositor {
namespace {

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
constexpr double kDashAndGap = 5.0;  // In line widths.

// Packs colour bytes stored as red, green, blue, alpha into 0xAARRGGBB: {0x10, 0x20, 0x30, 0xFF}
// becomes 0xFF102030. The bytes are widened to unsigned first, so that an alpha of 0x80 or more is
// not shifted into the sign bit of an `int`.
std::uint32_t ArgbOf(const DidedSurface::PiBrushColor& color) {
    return std::uint32_t{color[3]} << 24 | std::uint32_t{color[0]} << 16 | std::uint32_t{color[1]} << 8 |
           color[2];
}

// Null when the context's pixmap is not in bitmap storage or has no bitmap yet; the drawing
// methods take that as nothing to draw and return without an error.
WinPIPixmap* BitmapPixmapOf(const CompositorPixmapContext& context) {
    auto* pixmap = InBitmapStorage(context.GetPixmap());
    return pixmap != nullptr && pixmap->GetBitmap() != nullptr ? pixmap : nullptr;
}

/// The pixmap's drawing context for the length of one drawing; empty when the context has no bitmap.
GraphicsUse GraphicsOf(const CompositorPixmapContext& context) {
    WinPIPixmap* pixmap = BitmapPixmapOf(context);
    return pixmap != nullptr ? GraphicsUse(*pixmap) : GraphicsUse();
}

// A snapshot of the clip and world scale as they are at the call, so it has to be taken after any
// change to the transform; a raster taken earlier would give coverage at the old scale.
platform::ShapeRaster RasterOf(const Graphics& graphics, bool smooth) {
    const PiRect clip = graphics.GetClipBounds();
    const std::array<float, 2> scale = graphics.GetWorldScale();
    return {.scale_x = scale[0],
            .scale_y = scale[1],
            .smooth = smooth,
            .clip = {clip.x, clip.y, clip.width, clip.height}};
}

bool IsSmoothing(const Graphics& graphics) {
    return graphics.GetSmoothingMode() == SmoothingMode::AntiAlias ||
           graphics.GetSmoothingMode() == SmoothingMode::HighQuality;
}

// The extents of `line` are the signed step from its start to its end, so a line may run left or
// up. The sums are made in `double` because an `int` sum could overflow for far-off coordinates.
// `smooth` comes from the caller, since the overload with the current pen smooths whatever the
// mode says.
void StrokeLine(Graphics& graphics, const PiRect& line, const GdiPen& pen, bool smooth) {
    const platform::Coverage coverage =
        platform::StrokeLine(line.x, line.y, double(line.x) + line.width, double(line.y) + line.height,
                             {.width = pen.width, .dashes = pen.dashes}, RasterOf(graphics, smooth));
    PaintCoverage(graphics, coverage, pen.brush);
}

void StrokeRect(Graphics& graphics, const PiRect& rect, const GdiPen& pen) {
    const platform::Coverage coverage = platform::StrokeRectangle(rect.x, rect.y, rect.width, rect.height,
                                                                  {.width = pen.width, .dashes = pen.dashes},
                                                                  RasterOf(graphics, IsSmoothing(graphics)));
    PaintCoverage(graphics, coverage, pen.brush);
}

void Fill(Graphics& graphics, const PiFRect& rect, const GdiBrush& brush) {
    const platform::Coverage coverage = platform::FillRectangle(rect.x, rect.y, rect.width, rect.height,
                                                                RasterOf(graphics, IsSmoothing(graphics)));
    PaintCoverage(graphics, coverage, brush);
}

// The empty dash list means an unbroken stroke; `DrawDashedRect` fills it in afterwards.
GdiPen ColorPen(const PiColor& color, std::uint32_t width) {
    return {GdiBrush::Solid(ToGdiColor(color)), static_cast<float>(width), {}};
}

/// The byte of the UTF-8 form at which each UTF-16 unit's character starts, and one more for the end.
std::vector<std::size_t> ByteOffsets(std::u16string_view text) {
    // For "a", "é" and a character outside the basic plane, which are four units, the result is
    // {0, 1, 3, 3, 7}: both halves of the pair share offset 3, and the last entry is the whole
    // length in bytes.
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        offsets.push_back(bytes);
        const char16_t unit = text[i];
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] < 0xE000;
        if (pair) {
            offsets.push_back(bytes);  // The second half belongs to the same character.
            ++i;
            bytes += 4;
        } else {
            // A surrogate without its partner lands here and counts as three bytes. These sizes
            // have to agree with what `ConvertWideToByte` writes, or the selection boxes after
            // that character would be looked up at wrong offsets.
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
    }
    offsets.push_back(bytes);
    return offsets;
}

/// A new pixmap of the context's depth, of `width` x `height`.
std::unique_ptr<WinPIPixmap> NewPixmapLike(const PIPixmap& source, std::int32_t width, std::int32_t height) {
    return std::make_unique<WinPIPixmap>(kInBitmap, width, height, source.GetDepth());
}

/// Draws `source` whole into `target` through the images of its upper left, upper right and lower left
/// corners.
void DrawThrough(WinPIPixmap& target, const PIPixmap& source, const std::array<PiFPoint, 3>& corners) {
    // Three corners are enough to fix the image, as the fourth follows from the parallelogram.
    // They are edges rather than pixel centres, so the callers pass the full width and height, not
    // one less.
    const GraphicsUse graphics(target);
    ThrowIfFailed(graphics->DrawImage(source, corners, source.GetBounds()));
}

/// Draws with the current pen or brush; without one the drawing library would be handed none, which it
/// refuses as a wrong parameter.
template <class Paint, class Drawing>
void DrawWithCurrent(const CompositorPixmapContext& context, const std::unique_ptr<Paint>& current,
                     Drawing drawing) {
    const GraphicsUse graphics = GraphicsOf(context);
    // Tested before the paint, so a context without a bitmap is passed over quietly even when no
    // pen or brush is set.
    if (!graphics) return;
    if (!current) {
        graphics->Keep(GraphicsStatus::InvalidParameter);
        return;
    }
    drawing(*graphics, *current);
}

// Takes null as empty, so callers can use the pixmap's members right after this one test.
bool IsEmpty(const PIPixmap* pixmap) {
    return pixmap == nullptr || pixmap->GetWidth() <= 0 || pixmap->GetHeight() <= 0;
}

}  // namespace

RenderBotGDI::RenderBotGDI()
    : RenderBot(kGDIBotIndex, kGDIBotCode), layouts_(std::make_unique<TextLayoutCache>()) {}

// Defined here because the header only declares the paint, font and cache types, and
// `std::unique_ptr` needs the complete types to delete them. The converted primitives go first;
// the base class lets go of the ones they were made from afterwards.
RenderBotGDI::~RenderBotGDI() {
    gdi_font_.reset();
    gdi_brush_.reset();
    gdi_highlight_brush_.reset();
    gdi_pen_.reset();
}

// The second colour counts for hatches and gradients only; a solid brush ignores it.
std::unique_ptr<GdiBrush> RenderBotGDI::PiBrush2GDI(const PiBrush& brush) {
    switch (brush.kind) {
        case DidedSurface::kSolidBrush:
            return std::make_unique<GdiBrush>(GdiBrush::Solid(ArgbOf(brush.color1)));
        case DidedSurface::kHatchBrush:
            return std::make_unique<GdiBrush>(
                GdiBrush::Hatch(brush.hatch_style, ArgbOf(brush.color1), ArgbOf(brush.color2)));
        case DidedSurface::kLinearGradientBrush:
            return std::make_unique<GdiBrush>(GdiBrush::Gradient(brush.gradient_rect, ArgbOf(brush.color1),
                                                                 ArgbOf(brush.color2), brush.gradient_mode));
        default: throw std::range_error("Unimplemented brush type in RenderBotGDI::PiBrush2GDI");
    }
}

std::unique_ptr<GdiPen> RenderBotGDI::PiPen2GDI(const PiPen& pen) {
    // Checked ahead of the conversion so that the message names the pen; `PiBrush2GDI` would
    // refuse the same kinds under its own name.
    if (pen.brush.kind < DidedSurface::kSolidBrush || pen.brush.kind > DidedSurface::kLinearGradientBrush)
        throw std::range_error("Unimplemented brush type in RenderBotGDI::PiPen2GDI.");
    return std::make_unique<GdiPen>(GdiPen{*PiBrush2GDI(pen.brush), pen.width, {}});
}

// The base class takes the pen first, and the GDI pen is then made from the one it holds. The
// conversion is done once, here: changing a lent pen afterwards has no effect on drawing until it
// is set again. A null pen clears the GDI pen too, after which the drawings with the current pen
// report a wrong parameter. The two brush setters work the same way.
void RenderBotGDI::SetPen(Held<PiPen> pen) {
    RenderBot::SetPen(std::move(pen));
    gdi_pen_ = GetPen() != nullptr ? PiPen2GDI(*GetPen()) : nullptr;
}

void RenderBotGDI::SetBrush(Held<PiBrush> brush) {
    RenderBot::SetBrush(std::move(brush));
    gdi_brush_ = GetBrush() != nullptr ? PiBrush2GDI(*GetBrush()) : nullptr;
}

void RenderBotGDI::SetFont(Held<PiFont> font) {
    // Converted before the base class takes the font, because `font` is empty once it has been
    // moved from.
    gdi_font_ = GetGDIFont(font.get());
    RenderBot::SetFont(std::move(font));
}

void RenderBotGDI::SetHighlightBrush(Held<PiBrush> brush) {
    RenderBot::SetHighlightBrush(std::move(brush));
    gdi_highlight_brush_ = GetHighlightBrush() != nullptr ? PiBrush2GDI(*GetHighlightBrush()) : nullptr;
}

// Coordinates here already count from the top left of the pixmap, so the surface height is not
// needed to turn them over.
PiRect RenderBotGDI::DeviceRect(const PiRect& rect, std::int32_t) const { return rect; }

// Each drawing opens and closes its own drawing context, so there is nothing to prepare or to send
// on; the bodies exist because the base class leaves these two pure.
void RenderBotGDI::Setup() {}
void RenderBotGDI::Flush(CompositorPixmapContext&) {}
void RenderBotGDI::SetBlending(bool) {}

void RenderBotGDI::Clear(CompositorPixmapContext& context, const PiColor& color) {
    if (const GraphicsUse graphics = GraphicsOf(context); graphics)
        ThrowIfFailed(graphics->Clear(ToGdiColor(color)));
}

void RenderBotGDI::ClearToDefault(CompositorPixmapContext& context) {
    if (const GraphicsUse graphics = GraphicsOf(context); graphics)
        ThrowIfFailed(graphics->Clear(kOpaqueRed));
}

void RenderBotGDI::DrawXorLine(CompositorPixmapContext& context, const PiRect& line, float,
                               const PiColor& color) {
    const GraphicsUse graphics = GraphicsOf(context);
    if (!graphics) return;
    // The pixels are read and written directly, so the device pixmap is taken from the drawing
    // context here and given back at the end.
    PIPixmap* device = graphics->GetHDC();
    if (device == nullptr) return;
    const platform::Coverage coverage =
        platform::StrokeLine(line.x, line.y, double(line.x) + line.width, double(line.y) + line.height,
                             {.width = static_cast<double>(GetLineWidth())}, RasterOf(*graphics, false));
    const PixelColor pen = UnpackArgb(ToGdiColor(color));
    const PixLock lock(*device);
    std::vector<PixelColor> run(coverage.area.width);
    for (std::int32_t y = 0; y < coverage.area.height; ++y) {
        // Coverage counts lines from the top, while the pixmap may store its rows in another
        // order; `RowOfLine` translates between them.
        const std::int32_t row = device->RowOfLine(coverage.area.y + y);
        ReadPixelRow(*device, row, coverage.area.x, run);
        for (std::int32_t x = 0; x < coverage.area.width; ++x) {
            // Only pixels at least half covered are changed, and those completely, since an
            // exclusive-or cannot be applied in part. Drawing the same line again with the same
            // colour and width restores the picture: a red of 0xF0 under a pen red of 0x3C becomes
            // 0xCC, then 0xF0 again. Alpha is left as it was.
            if (coverage.Row(y)[x] < 128) continue;
            run[x].red ^= pen.red;
            run[x].green ^= pen.green;
            run[x].blue ^= pen.blue;
        }
        WritePixelRow(*device, row, coverage.area.x, run);
    }
    graphics->ReleaseHDC(device);
}

void RenderBotGDI::DrawLine(CompositorPixmapContext& context, const PiRect& line, float) {
    DrawWithCurrent(context, gdi_pen_, [&](Graphics& graphics, const GdiPen& pen) {
        // The mode is saved and put back so that this line's smoothing does not carry over to
        // later drawings, which read the mode through `IsSmoothing`.
        const SmoothingMode saved = graphics.GetSmoothingMode();
        graphics.SetSmoothingMode(SmoothingMode::AntiAlias);
        StrokeLine(graphics, line, pen, true);
        graphics.SetSmoothingMode(saved);
    });
}

void RenderBotGDI::DrawLine(CompositorPixmapContext& context, const PiRect& line, float,
                            const PiColor& color) {
    if (const GraphicsUse graphics = GraphicsOf(context); graphics)
        StrokeLine(*graphics, line, ColorPen(color, GetLineWidth()), IsSmoothing(*graphics));
}

void RenderBotGDI::DrawRect(CompositorPixmapContext& context, const PiRect& rect, float) {
    DrawWithCurrent(context, gdi_pen_,
                    [&](Graphics& graphics, const GdiPen& pen) { StrokeRect(graphics, rect, pen); });
}

void RenderBotGDI::DrawRect(CompositorPixmapContext& context, const PiRect& rect, float,
                            const PiColor& color) {
    if (const GraphicsUse graphics = GraphicsOf(context); graphics)
        StrokeRect(*graphics, rect, ColorPen(color, GetLineWidth()));
}

void RenderBotGDI::DrawDashedRect(CompositorPixmapContext& context, const PiRect& rect, float,
                                  const PiColor& color) {
    const GraphicsUse graphics = GraphicsOf(context);
    if (!graphics) return;
    GdiPen pen = ColorPen(color, GetLineWidth());
    // Dashes are measured in line widths, so they grow with the line: a width of 2 gives dashes
    // and gaps of 10 pixels.
    pen.dashes = {kDashAndGap, kDashAndGap};
    StrokeRect(*graphics, rect, pen);
}

void RenderBotGDI::FillRect(CompositorPixmapContext& context, const PiFRect& rect, float) {
    DrawWithCurrent(context, gdi_brush_,
                    [&](Graphics& graphics, const GdiBrush& brush) { Fill(graphics, rect, brush); });
}

// Paints with a brush made for this call and leaves the current one alone, which lets `Fit` lay
// its background without disturbing what the caller has set.
void RenderBotGDI::FillRect(CompositorPixmapContext& context, const PiFRect& rect, float,
                            const PiColor& color) {
    if (const GraphicsUse graphics = GraphicsOf(context); graphics)
        Fill(*graphics, rect, GdiBrush::Solid(ToGdiColor(color)));
}

void RenderBotGDI::DrawOutlinedText(CompositorPixmapContext& context, std::u16string_view text, float,
                                    const PiFRect& layout, std::int32_t justification, const PiPen* outline,
                                    std::int32_t) {
    // Without a font there is neither a path nor text to draw.
    if (!gdi_font_) return;
    // No selection is drawn behind outlined text. A null `outline` is accepted and leaves just the
    // filled text.
    DrawTextOf(context, text, layout, justification, false, outline, false);
}

void RenderBotGDI::DrawText(CompositorPixmapContext& context, std::u16string_view text, float,
                            const PiFRect& layout, std::int32_t justification, bool fast_compositing,
                            std::int32_t) {
    DrawTextOf(context, text, layout, justification, fast_compositing, nullptr, true);
}

// Shared by plain and outlined text. It paints in three layers, each over the one before: the
// selection highlight, the outline, then the text itself. The height of `layout` is never read, so
// it does not limit how many lines are drawn.
void RenderBotGDI::DrawTextOf(CompositorPixmapContext& context, std::u16string_view text,
                              const PiFRect& layout, std::int32_t justification, bool fast_compositing,
                              const PiPen* outline, bool selection) {
    const GraphicsUse graphics = GraphicsOf(context);
    if (!graphics) return;
    const auto sx = static_cast<float>(text_scale_x_), sy = static_cast<float>(text_scale_y_);
    // The scale and the text flags are set before `raster` is taken below, because the raster
    // copies the clip, the scale and the smoothing from the drawing context.
    graphics->ScaleTransform(sx, sy);
    StringFormat format;
    GdiPlusTextBoxUtils::MakeStringFormat(justification, format);
    GdiPlusTextBoxUtils::SetGraphicObjectFlagsForText(*graphics, fast_compositing);

    // The box in world units, so that after the world scale it covers the layout in pixels.
    const double x = layout.x / double(sx), y = layout.y / double(sy);
    // At a scale of 2, a layout at x 100 and 300 wide becomes 50 and 150 here. Lines are fitted
    // into 150 units, which cover 300 pixels once scaled.
    const double width = layout.width / double(sx);
    const std::string bytes = unicode::ConvertWideToByte(text);
    // The cache is asked by text, font, width and alignment but not by position, which is given
    // only when painting, so text that merely moves asks for the same layout. The pointer belongs
    // to the cache and is used within this call only.
    const platform::TextLayout* laid_out =
        gdi_font_ ? layouts_->Find(bytes, *gdi_font_, width, format.alignment) : nullptr;
    const platform::ShapeRaster raster = RasterOf(*graphics, IsSmoothing(*graphics));

    if (laid_out != nullptr && selection && selection_shown_ && gdi_highlight_brush_) {
        // The selection counts UTF-16 units while the layout was made from UTF-8 bytes, so each
        // index is translated before its box is looked up.
        const std::vector<std::size_t> offsets = ByteOffsets(text);
        const std::int32_t end =
            std::min<std::int32_t>(selection_end_, static_cast<std::int32_t>(text.size()));
        // The range is cut to the text: a selection of [-2, 9) over five units paints 0 to 4. When
        // the start is at or past the end, nothing is painted.
        for (std::int32_t i = std::max(selection_start_, 0); i < end; ++i) {
            // Both halves lead to the same box, and painting it twice would lay a translucent
            // highlight over itself and make it denser there.
            if (i > 0 && offsets[i] == offsets[i - 1]) continue;  // The second half of a pair.
            const platform::TextLayout::Box room = laid_out->CharacterBounds(offsets[i]);
            PaintCoverage(*graphics,
                          platform::FillRectangle(x + room.x, y + room.y, room.width, room.height, raster),
                          *gdi_highlight_brush_);
        }
    }
    // Painted ahead of the fill, so that the text covers the part of the widened outline that
    // reaches into the letters.
    if (laid_out != nullptr && outline != nullptr) {
        const std::unique_ptr<GdiPen> pen = PiPen2GDI(*outline);
        const GdiBrush paint = GdiBrush::Solid(pen->brush.IsSolid() ? pen->brush.GetColor() : kOpaqueBlack);
        PaintCoverage(*graphics, laid_out->Outline(x, y, pen->width, raster), paint);
    }
    // Reached after the highlight and outline, which do not depend on the current brush: without
    // one they are still drawn, and only the fill is replaced by the error status.
    if (laid_out == nullptr || !gdi_brush_) {
        graphics->Keep(GraphicsStatus::InvalidParameter);
    } else {
        PaintCoverage(*graphics, laid_out->Fill(x, y, raster), *gdi_brush_);
    }
    // Later drawings read the world scale through `RasterOf`, so the text scale must not outlast
    // this one. This clears the whole transform rather than going back to an earlier one.
    graphics->ResetTransform();
}

void RenderBotGDI::DrawPixmap(CompositorPixmapContext& context, const PiRect& to, std::int32_t,
                              const std::array<float, 3>& offset, const PIPixmap& source,
                              const PiRect& from) {
    WinPIPixmap* target = BitmapPixmapOf(context);
    if (target == nullptr) return;
    // Converting a floating value outside the range of the integer is undefined, so it is clamped
    // first. The conversion drops the fraction toward zero: 10.5 gives 10 and -0.5 gives 0.
    const auto edge = [](double value) {
        return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
    };
    const std::int32_t left = edge(double{to.x + offset[0]});
    const std::int32_t top = edge(double{to.y + offset[1]});
    // Both edges are moved by the offset and then truncated separately. With x 10, width 20 and an
    // offset of 0.5 they come to 10 and 30. Adding as `float` keeps x plus width from overflowing
    // an `int`. The third offset is not used.
    const std::int32_t right = edge(double{float(to.x) + float(to.width) + offset[0]});
    const std::int32_t bottom = edge(double{float(to.y) + float(to.height) + offset[1]});
    // This `PiRect` constructor takes four edges, not a position and extents; passing a width here
    // would place the right edge wrongly. `FitRect` builds its results the same way.
    target->StretchBits(source, PiRect(left, top, right, bottom), from, PIPixmap::PITransferMode::Copy);
}

CompositorPixmapContext* RenderBotGDI::Duplicate(CompositorPixmapContext& context) {
    CompositorMgr& manager = CompositorMgr::GetInitialized();
    // A context without a pixmap still gets a duplicate, which then holds this pixmap with nothing
    // copied into it. The source is locked just for the copy, and the manager receives ownership
    // of the new pixmap.
    auto copy = std::make_unique<WinPIPixmap>(kInBitmap);
    if (const PIPixmap* source = context.GetPixmap()) {
        const PixLock lock(*source);
        copy->Copy(*source);
    }
    return &manager.NewPixmapContext(std::move(copy));
}

void RenderBotGDI::Rotate(CompositorPixmapContext& context, float degrees) {
    if (degrees == 0.0F) return;
    // The fraction is dropped, so 90.7 turns by 90, while 0.5 becomes 0 and is refused, as are
    // negative angles. The clamp keeps the conversion defined for huge values. The angle is
    // checked before the pixmap, so a wrong one throws even when there is nothing to turn.
    const auto angle = static_cast<std::int32_t>(std::clamp(degrees, -1e9F, 1e9F));
    if (angle != 90 && angle != 180 && angle != 270) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    const PIPixmap* source = context.GetPixmap();
    if (IsEmpty(source)) return;
    const auto w = static_cast<double>(source->GetWidth()), h = static_cast<double>(source->GetHeight());
    std::unique_ptr<WinPIPixmap> turned =
        angle == 180 ? NewPixmapLike(*source, source->GetWidth(), source->GetHeight())
                     : NewPixmapLike(*source, source->GetHeight(), source->GetWidth());
    // The corners are where the source's upper left, upper right and lower left end up. For a
    // source 4 wide and 3 high, a turn by 90 fills a pixmap 3 wide and 4 high, with those corners
    // at (3, 0), (3, 4) and (0, 0): the old top edge runs down the right side. By 270 they are at
    // (0, 4), (0, 0) and (3, 4), so it runs up the left side.
    if (angle == 90) DrawThrough(*turned, *source, {{{h, 0}, {h, w}, {0, 0}}});
    if (angle == 180) DrawThrough(*turned, *source, {{{w, h}, {0, h}, {w, 0}}});
    if (angle == 270) DrawThrough(*turned, *source, {{{0, w}, {0, 0}, {h, w}}});
    // The context made the new pixmap, so it owns it even when it only borrowed the old one.
    context.SetPixmap(std::move(turned));
}

void RenderBotGDI::FlipVertical(CompositorPixmapContext& context) {
    // Done in place, unlike the other turns, so the context keeps the same pixmap object.
    if (PIPixmap* pixmap = context.GetPixmap(); !IsEmpty(pixmap)) pixmap->VFlipSurface();
}

void RenderBotGDI::FlipHorizontal(CompositorPixmapContext& context) {
    const PIPixmap* source = context.GetPixmap();
    if (IsEmpty(source)) return;
    const auto w = static_cast<double>(source->GetWidth()), h = static_cast<double>(source->GetHeight());
    std::unique_ptr<WinPIPixmap> mirrored = NewPixmapLike(*source, source->GetWidth(), source->GetHeight());
    // The upper corners trade places and the lower left goes to the lower right; in a pixmap 4
    // wide, column 0 lands in column 3.
    DrawThrough(*mirrored, *source, {{{w, 0}, {0, 0}, {w, h}}});
    // The swap comes last because `source` belongs to the context's old pixmap and may not outlive
    // it.
    context.SetPixmap(std::move(mirrored));
}

void RenderBotGDI::Resize(CompositorPixmapContext& context, const PiRect& size) {
    const PIPixmap* source = context.GetPixmap();
    // An empty pixmap or an empty target size leaves the context as it was.
    if (IsEmpty(source) || size.IsEmpty()) return;
    CompositorMgr& manager = CompositorMgr::GetInitialized();
    std::unique_ptr<WinPIPixmap> scaled = NewPixmapLike(*source, size.width, size.height);
    // The scratch context only borrows the new pixmap through a raw pointer, while `scaled` keeps
    // owning it. It is deleted before the pixmap moves to the real context, so that no second
    // context is left pointing at it.
    CompositorPixmapContext& scratch = manager.NewPixmapContext(scaled.get());
    DrawPixmap(scratch, PiRect({0, 0}, size.GetSize()), 0, {0, 0, 0}, *source, source->GetBounds());
    manager.DeletePixmapContext(scratch);
    context.SetPixmap(std::move(scaled));
}

void RenderBotGDI::Fit(CompositorPixmapContext& context, const PiRect& size, const PiColor& background) {
    const PIPixmap* source = context.GetPixmap();
    if (IsEmpty(source) || size.IsEmpty()) return;
    // Worked out while the context still holds the old pixmap, whose aspect it depends on.
    const PiRect placement = FitRect(context, size);
    CompositorMgr& manager = CompositorMgr::GetInitialized();
    std::unique_ptr<WinPIPixmap> fitted = NewPixmapLike(*source, size.width, size.height);
    CompositorPixmapContext& scratch = manager.NewPixmapContext(fitted.get());
    // The background goes down first, then the pixmap replaces it within `placement`, leaving bars
    // along two sides where the aspects differ.
    FillRect(scratch, PiFRect::FromPiRect(size), 0, background);
    DrawPixmap(scratch, placement, 0, {0, 0, 0}, *source, source->GetBounds());
    manager.DeletePixmapContext(scratch);
    context.SetPixmap(std::move(fitted));
}

// The result is relative to the new pixmap's top left corner; the position of `size` plays no part
// in the computed placements. An empty pixmap gives an empty rectangle, which also keeps the
// division below from meeting a zero height.
PiRect RenderBotGDI::FitRect(CompositorPixmapContext& context, const PiRect& size) const {
    const PIPixmap* source = context.GetPixmap();
    if (IsEmpty(source)) return {};
    const std::int32_t w = std::max(source->GetWidth(), 0), h = std::max(source->GetHeight(), 0);
    if (size == PiRect(PiPoint{0, 0}, PiSize(w, h))) return size;
    const double aspect = double(w) / h;
    // The first halving truncates toward zero; the second is a shift of the unsigned extent.
    const auto offset = [](std::int32_t room, std::int32_t extent) {
        // Half the room less half the extent centres it: room 200 and extent 100 give 50. A
        // negative result means the extent is larger than the room, which the choice below tests
        // for.
        return room / 2 - static_cast<std::int32_t>(static_cast<std::uint32_t>(extent) >> 1);
    };
    const auto by_width = [&] {
        const auto height = static_cast<std::int32_t>(size.width / aspect);
        const std::int32_t y = offset(size.height, height);
        return PiRect(0, y, size.width, y + height);
    };
    const auto by_height = [&] {
        const auto width = static_cast<std::int32_t>(size.height * aspect);
        const std::int32_t x = offset(size.width, width);
        return PiRect(x, 0, x + width, size.height);
    };
    // The other fit when the first one overflows the target.
    if (aspect >= 1.0) {
        // A wide pixmap tries the full width first. One of 400 x 200 in 200 x 200 becomes 100 high
        // at y 50, so the edges are (0, 50, 200, 150). In 300 x 100 it would be 150 high at y -25,
        // so the full height is used instead: 200 wide at x 50, with edges (50, 0, 250, 100).
        const PiRect placement = by_width();
        return placement.y >= 0 ? placement : by_height();
    }
    // A tall pixmap tries the full height first: one of 100 x 200 in 200 x 200 becomes 100 wide at
    // x 50.
    const PiRect placement = by_height();
    return placement.x >= 0 ? placement : by_width();
}

}  // namespace DidedCompositor
