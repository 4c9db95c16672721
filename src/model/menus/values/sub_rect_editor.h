#pragma once

#include "core/util/geometry.h"
#include "schema/menu_core/sub_rect.h"

namespace BasisRect {

/// The whole frame.
inline constexpr PiDRect kUnityDoubleRect{0, 0, 1, 1};

}  // namespace BasisRect

namespace MenuCore {

/// A stored rectangle in fractions of a frame. See `FrameMapper` for its pixels.
class SubRectEditor : public SubRectEditorBase {
public:
    using SubRectEditorBase::SubRectEditorBase;

    PiDRect GetRect() const { return {GetLeft(), GetTop(), GetRight(), GetBottom()}; }
    /// Writes only the edges that move, so observers hear of no others.
    void SetRect(const PiDRect& rect) const;
};

}  // namespace MenuCore
