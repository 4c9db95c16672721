#include "streams/legacy/video_params_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/errors/qk_x.h"
#include "core/errors/video_format_messages.h"
#include "streams/legacy/encoder_settings_editors.h"
#include "streams/legacy/mpveparam_editor.h"

namespace OldStreams {
namespace {

const EditorPrototypes<VideoParamsEditor> kPrototypes;

// MPEG frame-rate codes.
constexpr std::uint32_t kFps25 = 3;
constexpr std::uint32_t kFps29_97 = 4;
constexpr std::uint32_t kFps30 = 5;
constexpr std::uint32_t kFps50 = 6;
constexpr std::uint32_t kFps59_94 = 7;
constexpr std::uint32_t kFps60 = 8;

}  // namespace

bool VideoParamsEditor::IsPAL() const {
    const MPVSTATICITEMEditor first = GetMPVEncodeParams().GetFirstStaticItem(true);
    if (!first.IsValid()) return false;
    switch (first.GetMPVS().FieldEditor("FRAMERATECODE").Get()) {
        case kFps25:
        case kFps50: return true;
        case kFps29_97:
        case kFps30:
        case kFps59_94:
        case kFps60: return false;
        default: QK_X::ThrowDVDErr(msg::kBadVideoFormatCode);
    }
}

TimecodeMode VideoParamsEditor::GetTimeCodeMode() const {
    return static_cast<TimecodeMode>(GetMPVEncodeParams().GetTCMODE());
}

}  // namespace OldStreams
