/*
 * Writes a rectangle of frame fractions to its four stored edges.
 */
#include "model/menus/values/sub_rect_editor.h"

#include "core/editors/editor_prototype.h"

namespace MenuCore {

const EditorPrototypes<SubRectEditor> kPrototypes;

void SubRectEditor::SetRect(const PiDRect& rect) const {
    // The doubles are compared exactly, so an edge that differs only by rounding is still written.
    if (GetLeft() != rect.Left()) SetLeft(rect.Left());
    if (GetTop() != rect.Top()) SetTop(rect.Top());
    if (GetRight() != rect.Right()) SetRight(rect.Right());
    if (GetBottom() != rect.Bottom()) SetBottom(rect.Bottom());
}

}  // namespace MenuCore
