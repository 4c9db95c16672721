#pragma once

#include <cstdint>

#include "render/items/compositor_item.h"
#include "render/renderers/pi_color.h"

namespace DidedCompositor {

/// A line across a rectangle of the destination, in a colour or as an exclusive-or line, tied to no menu
/// item.
class OverlayItem : public CompositorItem {
public:
    enum Kind : int { kNothing = 0, kColorLine = 1, kXorLine = 2 };

    using CompositorItem::CompositorItem;

    /// The shown flag alone: no menu item stands behind it.
    bool IsShown() const override { return GetShown(); }
    void Draw() override;
    void UpdateLayerRects() override {}
    void UnregisterEditors() override {}
    void RegisterEditors() override {}

    void SetColor(const float color[4]);
    const float* GetColor() const { return color_; }
    /// `rect` in fractions of the destination; laid out at once unless layout is off.
    void SetRect(const PiDRect& rect);
    const PiDRect& GetRect() const { return rect_; }
    void SetKind(int kind) { kind_ = kind; }
    int GetKind() const { return kind_; }
    void SetLineWidth(std::uint32_t width) { line_width_ = width; }
    std::uint32_t GetLineWidth() const { return line_width_; }

private:
    std::uint32_t line_width_ = 0;
    int kind_ = kNothing;
    float color_[4] = {0, 0, 0, 0};
    PiDRect rect_;
};

}  // namespace DidedCompositor
