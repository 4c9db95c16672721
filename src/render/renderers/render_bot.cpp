/*
 * Holds the pen, brushes and font that a render bot draws with, and gives its drawing calls their
 * basic behaviour. Most of these calls have empty bodies and leave the context as it was. Only the
 * shorter DrawText, which passes its text on to the longer one, and Duplicate, which asks the
 * compositor manager for a context, do any work.
 */
#include "render/renderers/render_bot.h"

#include <cmath>

#include "render/compositor/compositor_mgr.h"
#include "render/items/primitives.h"

namespace DidedCompositor {
namespace {

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2, and limits what an int32 cannot hold, whose
// conversion would be undefined. The negated comparison also catches a value that is not a number,
// which becomes 2147483647.
std::int32_t Truncated(double value) {
    constexpr double kLimit = 2147483647.0;
    if (!(std::abs(value) < kLimit)) return value < 0 ? -2147483647 : 2147483647;
    return static_cast<std::int32_t>(value);
}

}  // namespace

RenderBot::RenderBot(std::int32_t kind_index, std::int32_t kind_code)
    : kind_index_(kind_index), kind_code_(kind_code) {}

RenderBot::~RenderBot() = default;

// As with the three setters below, the object held before is deleted if it was handed over, and a
// lent one must outlive its use here.
void RenderBot::SetPen(Held<PiPen> pen) { pen_ = std::move(pen); }
void RenderBot::SetBrush(Held<PiBrush> brush) { brush_ = std::move(brush); }
void RenderBot::SetFont(Held<PiFont> font) { font_ = std::move(font); }
void RenderBot::SetHighlightBrush(Held<PiBrush> brush) { highlight_brush_ = std::move(brush); }

PiRect RenderBot::DeviceRect(const PiRect&, std::int32_t) const { return {}; }

// The corner is cut towards zero while the size is rounded: x 3.9 gives 3, width 10.4 gives 10 and
// 10.5 gives 11.
PiRect RenderBot::ToPiRect(const PiFRect& rect) const {
    return {PiPoint{Truncated(rect.x), Truncated(rect.y)},
            PiSize(Truncated(double(rect.width) + 0.5), Truncated(double(rect.height) + 0.5))};
}

void RenderBot::Clear(CompositorPixmapContext&, const PiColor&) {}
void RenderBot::ClearToDefault(CompositorPixmapContext&) {}
void RenderBot::DrawXorLine(CompositorPixmapContext&, const PiRect&, float, const PiColor&) {}
void RenderBot::DrawLine(CompositorPixmapContext&, const PiRect&, float) {}
void RenderBot::DrawLine(CompositorPixmapContext&, const PiRect&, float, const PiColor&) {}
void RenderBot::DrawRect(CompositorPixmapContext&, const PiRect&, float) {}
void RenderBot::DrawRect(CompositorPixmapContext&, const PiRect&, float, const PiColor&) {}
void RenderBot::DrawDashedRect(CompositorPixmapContext&, const PiRect&, float, const PiColor&) {}
void RenderBot::FillRect(CompositorPixmapContext&, const PiFRect&, float) {}
void RenderBot::FillRect(CompositorPixmapContext&, const PiFRect&, float, const PiColor&) {}
void RenderBot::SetBlending(bool) {}
void RenderBot::DrawOutlinedText(CompositorPixmapContext&, std::u16string_view, float, const PiFRect&,
                                 std::int32_t, const PiPen*, std::int32_t) {}
void RenderBot::DrawText(CompositorPixmapContext&, std::u16string_view, float, const PiFRect&, std::int32_t,
                         bool, std::int32_t) {}

void RenderBot::DrawText(CompositorPixmapContext& context, std::u16string_view text, const PiFRect& layout,
                         std::int32_t justification, std::int32_t, std::int32_t) {
    // Only text, layout and justification are passed on; the last two arguments have no effect
    // here.
    DrawText(context, text, 0, layout, justification, false, 0);
}

void RenderBot::DrawPixmap(CompositorPixmapContext&, const PiRect&, std::int32_t, const std::array<float, 3>&,
                           const PIPixmap&, const PiRect&) {}

// Nothing is taken from the given context: neither its pixmap nor its clip is copied. The new
// context is found through the manager by its id, and the caller gets a plain pointer to it.
CompositorPixmapContext* RenderBot::Duplicate(CompositorPixmapContext&) {
    CompositorMgr& manager = CompositorMgr::GetInitialized();
    return &manager.FindPixmapContext(manager.NewPixmapContext());
}

void RenderBot::Rotate(CompositorPixmapContext&, float) {}
void RenderBot::FlipVertical(CompositorPixmapContext&) {}
void RenderBot::FlipHorizontal(CompositorPixmapContext&) {}
void RenderBot::Resize(CompositorPixmapContext&, const PiRect&) {}
void RenderBot::Fit(CompositorPixmapContext&, const PiRect&, const PiColor&) {}

}  // namespace DidedCompositor
