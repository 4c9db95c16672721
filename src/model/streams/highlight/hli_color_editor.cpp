/*
 * Writes the four values of a `PixelValues` through the stored fields' setters, one for each kind.
 */
#include "model/streams/highlight/hli_color_editor.h"

#include "core/editors/editor_prototype.h"

namespace Stream {

const EditorPrototypes<HLIColorEditor> kPrototypes;

void HLIColorEditor::SetColors(const PixelValues& values) const {
    SetBack(values.back);
    SetPat(values.pat);
    SetE1(values.e1);
    SetE2(values.e2);
}

}  // namespace Stream
