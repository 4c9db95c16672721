/*
 * Presents four separately stored edges as one `PiRect`, read and written in the order left, top,
 * right, bottom.
 */
#pragma once

#include "core/util/geometry.h"
#include "schema/geometry/rect.h"

/// A stored rectangle of pixels.
class RectEditor : public Geometry::RectEditorBase {
public:
    using RectEditorBase::RectEditorBase;

    PiRect GetRect() const { return {GetLeft(), GetTop(), GetRight(), GetBottom()}; }
    void SetRect(const PiRect& rect) const;
};
