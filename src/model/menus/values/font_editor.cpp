/*
 * Gathers a font's stored values into one Properties value.
 */
#include "model/menus/values/font_editor.h"

#include "core/editors/editor_prototype.h"

namespace MenuCore {

const EditorPrototypes<FontEditor> kPrototypes;

FontEditor::Properties FontEditor::GetProperties() const {
    // Matched by position, so keep the order in which Properties declares its members.
    return {GetScript(), GetUniCharSet(), GetFace(), GetSize(), GetStyle(), GetColor()};
}

}  // namespace MenuCore
