#include "model/project/settings/vorodo_editor.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<VorodoEditor> kPrototypes;

ImportRequestArray VorodoEditor::GetImportRequestArraySansUndo() const {
    return WithoutUndo(GetImportRequestArray());
}

SharedPalettesEditor VorodoEditor::GetSharedMenuPalettesSansUndo() const {
    return WithoutUndo(GetSharedMenuPalettes());
}

SharedPalettesEditor VorodoEditor::GetSharedMoviePalettesSansUndo() const {
    return WithoutUndo(GetSharedMoviePalettes());
}
