/*
 * Decides whether streams and entries must be encoded, are results of an encode, or can go back to
 * their source. Questions about an entry go through EvaluateState, which examines the streams once
 * and stores the answer in the entry; questions about a single stream are worked out anew each
 * time. A stream counts as encoded by the engine when it refers to an ancestor, and that same
 * reference leads back to the source for a revert.
 */
#include "transcode/policy/transcode_state.h"

#include "core/media/frame_sizes.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/stream/ancestor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/format_checks.h"
#include "sessions/legalize.h"

namespace TranscodeUtilities {
namespace {

// An empty entry name in the stored reference means that the stream has no ancestor. The stream
// number alone does not tell, so callers must go by the optional.
std::optional<StreamReference> AncestorOf(const DVDStream& stream) {
    const auto ancestor = stream.GetStreamInfo().GetAncestor();
    if (ancestor.GetsfReference().empty()) return std::nullopt;
    return StreamReference{ancestor.GetsfReference(), static_cast<std::uint32_t>(ancestor.GetstreamID())};
}

bool Exists(const ZREditor& project, const StreamReference& stream) {
    // The entry is looked for first, so that a session is opened only for a name that the project
    // has.
    return project.HasSF(stream.sf_name) &&
           BasicSessionFileMgr(project, stream.sf_name, 0).GetSession().HasStream(stream.stream_id);
}

/// The first stream that is not simply compliant decides.
eTranscodeState ExamineStreams(const ZREditor& project, const SFEditor& entry) {
    BasicSessionFileMgr media(entry, 0);
    for (std::uint32_t index = 0; index < media.GetStreamCount(); ++index) {
        const DVDStream& stream = media.GetStreamByIndex(index);
        // Tested before the ancestor, so an encoded stream whose rate goes beyond its buffer makes
        // the entry NeedsTranscoding and not Transcoded. Streams after the deciding one are not
        // looked at, and an entry without streams is Compliant.
        if (NeedsTranscoding(project, stream)) return eTranscodeState::NeedsTranscoding;
        if (AncestorOf(stream)) return eTranscodeState::Transcoded;
    }
    return eTranscodeState::Compliant;
}

eTranscodeState EvaluateState(const ZREditor& project, const std::string& sf_name) {
    const SFEditor entry = project.GetSF(sf_name);
    if (entry.GetSFType() != SFType::Media) return eTranscodeState::Compliant;

    // Only Undetermined leads to an examination. Any other stored state stands, even if the
    // streams have changed since, until something sets it back to Undetermined. The answer is
    // written into the entry although the project is const.
    if (entry.GetTranscodeState() == eTranscodeState::Undetermined) {
        entry.SetTranscodeState(ExamineStreams(project, entry));
    } else if (entry.GetTranscodeState() == eTranscodeState::FormerlyCompliant) {
        entry.SetTranscodeState(eTranscodeState::Compliant);
    }
    return entry.GetTranscodeState();
}

std::u16string ChosenPresetName(const ZREditor& project, const std::string& sf_name) {
    const SFEditor entry = project.GetSF(sf_name);
    return entry.GetSFType() == SFType::Media ? entry.GetTranscodePresetName() : std::u16string();
}

}  // namespace

bool NeedsTranscoding(const ZREditor& project, const DVDStream& stream) {
    // Streams that are neither sound nor video, and those without media, are never encoded, so the
    // checks below do not see them.
    if (!(stream.IsAudio() || stream.IsVideo()) || !stream.HasMedia()) return false;
    // What the engine encoded for the project is what its disc takes. The rate of a short encode, measured
    // over its length, can lie above the disc's limit though the decoder's buffer takes it; encoding it
    // again would only make another such result, and lose quality each time. Beyond what the buffer
    // explains, the encode did not keep the disc's rate, and its multiplex would fail.
    if (AncestorOf(stream)) {
        const Stream::StreamInfoEditor info = stream.GetStreamInfo();
        // Sound and stills that have an ancestor are thus always accepted as they are.
        return stream.IsMotionVideo() &&
               SourceMedia::IsVideoRateBeyondItsBuffer(project.GetProjectType(), info.GetCompression(),
                                                       info.GetBitRate(), info.GetDuration());
    }
    // The cropped width is legal on a DVD, but is encoded again at the full width.
    return !SourceMedia::Legalize(project, stream).empty() ||
           stream.GetStreamInfo().GetHSize() == frame_size::kCroppedWidth;
}

bool NeedsTranscoding(const ZREditor& project, const std::string& sf_name) {
    return EvaluateState(project, sf_name) == eTranscodeState::NeedsTranscoding;
}

bool WillBeTranscoded(const ZREditor& project, const std::string& sf_name) {
    // A chosen preset is enough by itself: an entry whose streams are all compliant is still
    // encoded when its user picked one.
    return NeedsTranscoding(project, sf_name) || !ChosenPresetName(project, sf_name).empty();
}

bool WillBeAutoTranscoded(const ZREditor& project, const std::string& sf_name) {
    // A chosen name that the project's presets lack also counts as automatic, in line with
    // GetBitRates, which falls back in the same case.
    return WillBeTranscoded(project, sf_name) && !FindChosenPreset(project, sf_name).IsValid();
}

VidurerPresetEditor FindChosenPreset(const ZREditor& project, const std::string& sf_name) {
    const std::u16string name = ChosenPresetName(project, sf_name);
    return name.empty() ? VidurerPresetEditor() : project.GetVidurerPresets().FindByName(name);
}

bool IsTranscoded(const ZREditor& project, const std::string& sf_name) {
    const eTranscodeState state = EvaluateState(project, sf_name);
    // Unrevertable entries are still results of an encode; CanBeReverted is where the two states
    // part.
    return state == eTranscodeState::Transcoded || state == eTranscodeState::Unrevertable;
}

bool CanBeReverted(const ZREditor& project, const std::string& sf_name) {
    return EvaluateState(project, sf_name) == eTranscodeState::Transcoded;
}

void MakeUnrevertable(const ZREditor& project, const std::string& sf_name) {
    // EvaluateState leaves this state alone, so from here on a media entry answers true to
    // IsTranscoded and false to CanBeReverted and NeedsTranscoding.
    project.GetSF(sf_name).SetTranscodeState(eTranscodeState::Unrevertable);
}

std::optional<StreamReference> FindUntranscodedStream(const ZREditor& project,
                                                      const StreamReference& stream) {
    const BasicSessionFileMgr media(project, stream.sf_name, 0);
    if (!media.GetSession().HasStream(stream.stream_id)) return std::nullopt;

    // Goes back a single step: if the ancestor has an ancestor of its own, that one is not
    // followed. A source that has left the project gives no result, though the reference is still
    // stored.
    std::optional<StreamReference> source = AncestorOf(media.GetSession().GetStream(stream.stream_id));
    return source && Exists(project, *source) ? source : std::nullopt;
}

bool IsTranscodeResult(const DVDStream& stream) {
    // Either sign will do, and the ancestor need not exist any more.
    return stream.GetStreamInfo().GetTranscoded() || AncestorOf(stream).has_value();
}

bool IsForcedToTranscode(const ZREditor& project, const DVDStream& stream) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    // Each disc type has its own flag, so a stream forced for one type is not thereby forced when
    // the project is of another.
    switch (project.GetProjectType()) {
        case eProjectType::DVD: return info.GetForceToTranscodeForDVD();
        case eProjectType::SVCD: return info.GetForceToTranscodeForSVD();
        case eProjectType::VCD: return info.GetForceToTranscodeForVCD();
    }
    return false;
}

}  // namespace TranscodeUtilities
