#include "model/project/navigation/gprm_bit_field_editor.h"

#include "core/editors/editor_prototype.h"
#include "model/project/navigation/register_bit_field.h"

const EditorPrototypes<GPRMBitFieldEditor> kPrototypes;

std::uint16_t GPRMBitFieldEditor::GetProperty(eBitFieldProperty property) const {
    return RegisterBitField{GetGPRM(), GetBitOffset(), GetMaxValue()}.GetProperty(property);
}
