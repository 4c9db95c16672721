#pragma once

#include <cstdint>

#include "core/util/geometry.h"
#include "model/menus/model/menu_item_editor.h"

namespace MenuCore {
class ShadowEditor;
}

namespace DidedCompositor {

/// The largest blur honoured, in pixels: a wider shadow is invisible on a menu frame and costly to draw.
inline constexpr double kMaxShadowBlur = 100;

/// `blur` as drawn: not a number or below 0 counts as 0, and above the largest as the largest.
double UsableBlur(double blur);

/// A drop shadow of an item: colour, opacity, blur, its direction and distance, and where it falls.
class ShadowInfo {
public:
    /// Black at opacity 1, without blur or distance, when there are no settings.
    ShadowInfo(const MenuCore::MenuItemEditor& item, const MenuCore::ShadowEditor& settings,
               std::uint32_t width, std::uint32_t height, PiSize minimum);

    std::uint8_t GetRed() const { return red_; }
    std::uint8_t GetGreen() const { return green_; }
    std::uint8_t GetBlue() const { return blue_; }
    double GetOpacity() const { return opacity_; }
    double GetBlur() const { return blur_; }
    const PiRect& GetRect() const { return rect_; }
    void SetRect(const PiRect& rect) { rect_ = rect; }

    /// The shadow's displacement for a destination `width` pixels wide.
    PiPoint Offset(double width) const;
    /// The rectangle grown by the blur on every side.
    PiRect BlurredRect() const;

private:
    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
    double opacity_ = 1.0;
    double blur_ = 0;
    double distance_ = 0;
    double angle_ = 0;
    PiRect rect_;
};

}  // namespace DidedCompositor
