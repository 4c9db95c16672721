/*
 * Stores a pixel rectangle edge by edge, writing all four edges even when none has changed.
 */
#include "model/menus/values/rect_editor.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<RectEditor> kPrototypes;

void RectEditor::SetRect(const PiRect& rect) const {
    SetLeft(rect.Left());
    SetTop(rect.Top());
    SetRight(rect.Right());
    SetBottom(rect.Bottom());
}
