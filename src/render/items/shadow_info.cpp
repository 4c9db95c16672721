/*
 * Works out a shadow's look and place: the constructor reads the settings, limits the blur and
 * moves the item's bounds by `Offset`, and `BlurredRect` widens the result.
 */
#include "render/items/shadow_info.h"

#include <cmath>

#include "model/menus/values/hsl_editor.h"
#include "model/menus/values/shadow_editor.h"

namespace DidedCompositor {

double UsableBlur(double blur) {
    // Negated because every comparison with NaN is false, so NaN also ends here.
    if (!(blur > 0)) return 0;
    return std::min(blur, kMaxShadowBlur);
}

ShadowInfo::ShadowInfo(const MenuCore::MenuItemEditor& item, const MenuCore::ShadowEditor& settings,
                       std::uint32_t width, std::uint32_t height, PiSize minimum) {
    if (settings.IsValid()) {
        const ColorConversion::RGB color = settings.GetColor().GetRGBProperties();
        red_ = color.red;
        green_ = color.green;
        blue_ = color.blue;
        opacity_ = settings.GetOpacity();
        blur_ = UsableBlur(settings.GetBlur());
        distance_ = settings.GetDistance();
        angle_ = settings.GetAngle();
    }
    const PiRect frame(PiPoint{},
                       PiSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    const PiRect bounds = item.GetBounds(frame, minimum);
    // Needs the distance and angle read above.
    const PiPoint offset = Offset(width);
    rect_ = PiRect(bounds.GetOrigin() + offset, bounds.GetSize());
}

PiPoint ShadowInfo::Offset(double width) const {
    // The angle counts in turns: 0.5 gives cosine 1, so width 720 and distance 0.01 shift by
    // trunc(7.7) = 7 across and 0 down.
    const double turn = angle_ * 6.2831854820251465 - 3.1415927410125732;
    return {static_cast<std::int32_t>(std::trunc(std::cos(turn) * width * distance_ + 0.5)),
            static_cast<std::int32_t>(std::trunc(-(std::sin(turn) * width * distance_ + 0.5)))};
}

PiRect ShadowInfo::BlurredRect() const {
    // Fractions are cut: blur 2.9 adds 2 pixels per side.
    const auto b = static_cast<std::int32_t>(blur_);
    return {PiPoint{rect_.x - b, rect_.y - b}, PiSize(rect_.width + 2 * b, rect_.height + 2 * b)};
}

}  // namespace DidedCompositor
