/*
 * Picks the checks that suit a stream's class, feeds them from its stream info and the project's
 * settings, and returns the violations they gather. Moving video is judged by picture, rate and
 * headers, stills by picture alone, and audio by its format. The limits themselves live in the
 * format checks; what is added here are the exceptions that depend on the project, and a bit rate
 * corrected for how a stream is sent.
 */
#include "sessions/legalize.h"

#include <algorithm>

#include "core/errors/media_format_messages.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "mpegparse/key_info.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/format_checks.h"

namespace SourceMedia {
namespace {

using namespace Stream;

// The aspect is passed apart from the info so that the caller can put another in place of the
// stream's own.
void CheckPicture(eProjectType project_type, const StreamInfoEditor& info, eAspectRatioType aspect,
                  ParamViolationSet& violations) {
    CheckVideoResolution(project_type, info.GetCompression(), info.GetTVSystem(), info.GetHSize(),
                         info.GetVSize(), info.GetProgSeq(), violations);
    CheckVideoAspectRatio(info.GetCompression(), info.GetTVSystem(), aspect, violations);
}

/// A stream of constant rate fills its decoder's buffer for a while before its first picture is decoded, and
/// has delivered its last picture by the time that one is decoded, a picture before the end of the stream's
/// length. Over its length alone a short stream would seem faster than it is sent.
std::uint32_t RateAsSent(const DVDStream& stream, const StreamInfoEditor& info) {
    const std::uint32_t over_length = info.GetBitRate();
    const Stream::MPEGMapEditor map = stream.Base().GetStreamFile().FindMPEGMap();
    // Without a first map entry there is no start delay to read, and without a frame rate no
    // length of a picture, so the rate over the length stands.
    if (!map.IsValid() || map.FindEntryArray().Empty() || info.GetFrameRate() <= 0) return over_length;
    const double start_delay = GetKeyInfoFromMapEntry(map.FindEntryArray().Front()).BufferStartDelay();
    // Take 2,500,000 bytes over 2 s at 25 frames a second, with a delay of 0.5 s. Over the length
    // that is 10,000,000 bits per second, but it is sent in 2 + 0.5 - 0.04 = 2.46 s, at about
    // 8,130,081.
    const double sent_for = info.GetDuration() + start_delay - 1 / info.GetFrameRate();
    // A delay of no more than one picture brings no correction. For lengths of 0 or more, this
    // also keeps the divisor below above 0.
    if (sent_for <= info.GetDuration()) return over_length;
    const double bit_rate = static_cast<double>(info.GetSize()) * 8 / sent_for;
    // The correction can only lower the rate, never raise it.
    return std::min(over_length, static_cast<std::uint32_t>(bit_rate));
}

void CheckMotionVideo(const ZREditor& project, const DVDStream& stream, ParamViolationSet& violations) {
    const StreamInfoEditor info = stream.GetStreamInfo();
    const eProjectType type = project.GetProjectType();
    // MPEG-1 on a VCD project that does not ask for compliance may have any aspect: the check is
    // handed the very code it expects, so it finds no fault.
    const bool any_aspect = type == eProjectType::VCD && info.GetCompression() == eMPEGType::MPEG1 &&
                            !project.GetSVCD().GetVCDCompliance();
    CheckPicture(type, info, any_aspect ? MPEG1PixelAspect(info.GetTVSystem()) : info.GetAspectRatio(),
                 violations);
    CheckVideoBitRate(type, info.GetCompression(), RateAsSent(stream, info), violations);
    CheckVideoFrameRate(info.GetFrameRate(), violations);
    if (info.GetMissingSeqHdr() && type != eProjectType::VCD) violations.Add(msg::kMissingSequenceHeader);
    if (info.GetMissingSysHdr()) violations.Add(msg::kMissingSystemHeader);
}

AudioFormat AudioFormatOf(const StreamInfoEditor& info) {
    // The values fill AudioFormat by position, so their order has to follow its fields.
    return {info.GetNumChannels(), info.GetSampleRate(), info.GetSampleSize(), info.GetBitRate()};
}

void CheckLPCM(const ZREditor& project, const StreamInfoEditor& info, ParamViolationSet& violations) {
    // A video recording project takes no LPCM at all, whatever its type of disc, so this comes
    // before the check of the format.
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
        case eStreamClassMPEGMap: CheckMotionVideo(project, stream, violations); break;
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
        // An unknown class counts as a violation, so that a stream nobody checked does not come
        // back with an empty set.
        default: violations.Add(msg::kUnrecognizedStreamFormat);
    }
    return violations;
}

}  // namespace SourceMedia
