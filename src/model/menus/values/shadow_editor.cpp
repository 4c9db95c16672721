/*
 * Gathers a shadow's five stored values, in the order in which `Properties` declares its fields.
 */
#include "model/menus/values/shadow_editor.h"

#include "core/editors/editor_prototype.h"

namespace MenuCore {

const EditorPrototypes<ShadowEditor> kPrototypes;

ShadowEditor::Properties ShadowEditor::GetProperties() const {
    return {GetColor(), GetOpacity(), GetBlur(), GetDistance(), GetAngle()};
}

}  // namespace MenuCore
