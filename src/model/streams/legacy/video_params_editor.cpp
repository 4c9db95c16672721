/*
 * Answers the two rate questions of HasVideoRate from the encoder settings, so a MovieSeconds can
 * be built straight from these parameters.
 */
#include "model/streams/legacy/video_params_editor.h"

#include "core/editors/editor_prototype.h"
#include "model/streams/encoder/mpveparam_editor.h"
#include "model/streams/legacy/encoder_settings_editors.h"
#include "model/streams/legacy/mpveparam_editor.h"

namespace OldStreams {
namespace {

const EditorPrototypes<VideoParamsEditor> kPrototypes;

}  // namespace

// Without a valid first item the answer is false, which callers read as NTSC.
bool VideoParamsEditor::IsPAL() const {
    const MPVSTATICITEMEditor first = GetMPVEncodeParams().GetFirstStaticItem(true);
    if (!first.IsValid()) return false;
    const std::uint32_t code = first.GetMPVS().FieldEditor("FRAMERATECODE").Get();
    return Stream::IsPALFrameRate(static_cast<eMPEGFrameRateCode>(code));
}

// The stored number is cast unchecked, so it must follow TimecodeMode's numbering.
TimecodeMode VideoParamsEditor::GetTimeCodeMode() const {
    return static_cast<TimecodeMode>(GetMPVEncodeParams().GetTCMODE());
}

}  // namespace OldStreams
