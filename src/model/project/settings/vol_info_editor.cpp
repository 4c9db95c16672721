#include "model/project/settings/vol_info_editor.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<VolInfoEditor> kPrototypes;

VolInfoEditor::LayerBreakRefs VolInfoEditor::GetLayerBreakRefs() const {
    const LayerBreakEditor layer_break = GetLayerBreak();
    return {layer_break.GetPGCRef(), layer_break.GetBreakRef()};
}

VolInfoEditor::LayerBreakPosition VolInfoEditor::GetLayerBreakPosition() const {
    const LayerBreakEditor layer_break = GetLayerBreak();
    return {layer_break.GetFileName(), layer_break.GetLBN()};
}

std::string VolInfoEditor::GetDiscMasterID(std::uint32_t layer) const {
    return layer == 1 ? GetDiscMasterIDLayer1() : GetDiscMasterIDLayer2();
}

// Project files keep the descriptor's fields in the set's own node, and not in an element of it.
PrimaryVolumeDescriptorEditor VolInfoEditor::GetPrimaryVolumeDescriptor() const {
    return PrimaryVolumeDescriptorEditor(GetISO9660SetBase());
}
