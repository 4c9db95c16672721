#include "sessions/legalize.h"

#include "core/errors/media_format_messages.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/format_checks.h"

namespace SourceMedia {
namespace {

using namespace Stream;

void CheckPicture(eProjectType project_type, const StreamInfoEditor& info, eAspectRatioType aspect,
                  ParamViolationSet& violations) {
    CheckVideoResolution(project_type, info.GetCompression(), info.GetTVSystem(), info.GetHSize(),
                         info.GetVSize(), info.GetProgSeq(), violations);
    CheckVideoAspectRatio(info.GetCompression(), info.GetTVSystem(), aspect, violations);
}

void CheckMotionVideo(const ZREditor& project, const StreamInfoEditor& info, ParamViolationSet& violations) {
    const eProjectType type = project.GetProjectType();
    const bool any_aspect = type == eProjectType::VCD && info.GetCompression() == eMPEGType::MPEG1 &&
                            !project.GetSVCD().GetVCDCompliance();
    CheckPicture(type, info, any_aspect ? MPEG1PixelAspect(info.GetTVSystem()) : info.GetAspectRatio(),
                 violations);
    CheckVideoBitRate(type, info.GetCompression(), info.GetBitRate(), violations);
    CheckVideoFrameRate(info.GetFrameRate(), violations);
    if (info.GetMissingSeqHdr() && type != eProjectType::VCD) violations.Add(msg::kMissingSequenceHeader);
    if (info.GetMissingSysHdr()) violations.Add(msg::kMissingSystemHeader);
}

AudioFormat AudioFormatOf(const StreamInfoEditor& info) {
    return {info.GetNumChannels(), info.GetSampleRate(), info.GetSampleSize(), info.GetBitRate()};
}

void CheckLPCM(const ZREditor& project, const StreamInfoEditor& info, ParamViolationSet& violations) {
    if (project.GetZROverview().GetSubProjectType() == eSubProjectType::VideoRecording) {
        violations.Add(msg::kStreamTypeNotOnCd);
    } else {
        CheckPCMAudio(project.GetProjectType(), AudioFormatOf(info), violations);
    }
}

}  // namespace

ParamViolationSet Legalize(const ZREditor& project, const DVDStream& stream) {
    const eProjectType type = project.GetProjectType();
    const StreamInfoEditor info = stream.GetStreamInfo();
    ParamViolationSet violations;
    switch (stream.ClassType()) {
        case eStreamClassMPEGVideo:
        case eStreamClassMPVEncoder:
        case eStreamClassMPEGMap: CheckMotionVideo(project, info, violations); break;
        case eStreamClassStillMPEG: CheckPicture(type, info, info.GetAspectRatio(), violations); break;
        case eStreamClassAudioWAV:
        case eStreamClassAudioPCM:
        case eStreamClassAudioAIFF:
        case eStreamClassAudioPCMMap: CheckLPCM(project, info, violations); break;
        case eStreamClassAudioMPEG:
        case eStreamClassAudioMPEGMap:
            CheckMPEGAudio(type, AudioFormatOf(info), info.GetLayer() == M1ATypes::eMPEGAudioLayer::Layer2,
                           violations);
            break;
        case eStreamClassAudioAC3:
        case eStreamClassAudioAC3Map: CheckAC3Audio(type, AudioFormatOf(info), violations); break;
        default: violations.Add(msg::kUnrecognizedStreamFormat);
    }
    return violations;
}

}  // namespace SourceMedia
