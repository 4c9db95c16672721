/*
 * Passes the display area between the generated editor and a plain `Edges` value.
 */
#include "model/project/tracks/vorodo_spu_params_editor.h"

#include "core/editors/editor_prototype.h"
#include "schema/deduva/display_area.h"

const EditorPrototypes<VorodoSpuParamsEditor> kPrototypes;

VorodoSpuParamsEditor::Edges VorodoSpuParamsEditor::GetDispArea() const {
    const DisplayAreaEditor area = GetDisplayArea();
    // The braces fill `Edges` by position, and all four fields share one type, so this order must
    // match its declaration.
    return {area.GetTop(), area.GetLeft(), area.GetBottom(), area.GetRight()};
}

void VorodoSpuParamsEditor::SetDispArea(const Edges& edges) const {
    const DisplayAreaEditor area = GetDisplayArea();
    area.SetTop(edges.top);
    area.SetLeft(edges.left);
    area.SetBottom(edges.bottom);
    area.SetRight(edges.right);
}
