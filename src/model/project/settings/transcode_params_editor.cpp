#include "model/project/settings/transcode_params_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/util/truncate.h"

const EditorPrototypes<TranscodeParamsEditor> kPrototypes;

void TranscodeParamsEditor::SetAudioSamplingRate(double hertz) const {
    GetAudioEncodeParams().SetAudioSamplingRate(TruncateToLow32(hertz));
}
