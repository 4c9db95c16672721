/*
 * Places a line by fractions of the destination and draws it in a colour or as exclusive-or.
 * SetRect turns the fractions into pixels with the destination's size at that moment, and Draw
 * later reads that layer rectangle with the stored kind, colour and width. A new destination size
 * therefore needs another SetRect.
 */
#include "render/items/overlay_item.h"

#include <algorithm>

#include "render/compositor/menu_compositor.h"
#include "render/items/primitives.h"
#include "render/renderers/render_bot.h"

namespace DidedCompositor {

void OverlayItem::SetColor(const float color[4]) { std::copy(color, color + 4, color_); }

void OverlayItem::SetRect(const PiDRect& rect) {
    rect_ = rect;
    // With layout off the fractions are kept, but the layer rectangle stays as it was.
    if (!IsLayoutEnabled()) return;
    const float width = static_cast<float>(GetCompositor().GetDestWidth());
    const float height = static_cast<float>(GetCompositor().GetDestHeight());
    const float left = width * static_cast<float>(rect.x);
    const float top = height * static_cast<float>(rect.y);
    // On a destination 720 wide, x 0.25 and width 0.5 give left 180 and width 540 - 180 = 360; a
    // negative size becomes 0.
    SetLayerRect({gt::Point<float>{left, top},
                  gt::Size<float>(std::max(0.0F, width * static_cast<float>(rect.x + rect.width) - left),
                                  std::max(0.0F, height * static_cast<float>(rect.y + rect.height) - top))});
}

void OverlayItem::Draw() {
    if (kind_ != kColorLine && kind_ != kXorLine) return;
    RenderBot& bot = GetBot();
    // The width reaches both back ends: the drawing library's colour lines take the bot's line width, the
    // others the pen's.
    const std::uint32_t bot_width = bot.GetLineWidth();
    PiPen* pen = bot.GetPen();
    const float pen_width = pen != nullptr ? pen->width : 0;
    bot.SetLineWidth(line_width_);
    if (pen != nullptr) pen->width = static_cast<float>(line_width_);

    const PiFRect& layer = GetLayerRect();
    const PiRect line{
        PiPoint{static_cast<std::int32_t>(layer.x), static_cast<std::int32_t>(layer.y)},
        PiSize(static_cast<std::int32_t>(layer.width), static_cast<std::int32_t>(layer.height))};
    const PiColor color{color_[0], color_[1], color_[2], color_[3]};
    const float depth = static_cast<float>(GetIndex());
    CompositorPixmapContext& context = GetCompositor().GetPixmapContext();
    if (kind_ == kColorLine) {
        bot.DrawLine(context, line, depth, color);
    } else {
        bot.DrawXorLine(context, line, depth, color);
    }

    // The bot and its pen are shared with other items, so both widths are put back.
    bot.SetLineWidth(bot_width);
    if (pen != nullptr) pen->width = pen_width;
}

}  // namespace DidedCompositor
