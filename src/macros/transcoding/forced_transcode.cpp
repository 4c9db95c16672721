/*
 * Marks streams to be encoded even where the project would accept them, and reads those marks
 * back. The mark and the bit rate live in the stream's session, not in the project, so marking a
 * stream affects whatever else plays it. `MarkAndSave` does the writing for a single segment as
 * well as for the first streams of a program chain.
 */
#include "macros/transcoding/forced_transcode.h"

#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/segment_stream.h"
#include "transcode/policy/transcode_state.h"

namespace ZevavMacroUtils {
namespace {

// Sets only the flag of the project's own disc type, so a stream marked for a DVD is not thereby
// marked for a Video CD.
void Mark(const ZREditor& root, const DVDStream& stream) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    switch (root.GetProjectType()) {
        case eProjectType::DVD: return info.SetForceToTranscodeForDVD(true);
        case eProjectType::SVCD: return info.SetForceToTranscodeForSVD(true);
        case eProjectType::VCD: return info.SetForceToTranscodeForVCD(true);
    }
}

// The rate goes to the audio or the motion video parameters; a still picture gets the mark and no
// rate. Saving comes last, so that the session file holds both.
void MarkAndSave(const ZREditor& root, const DVDStream& stream, std::uint32_t bit_rate) {
    Mark(root, stream);
    const Stream::StreamFileEditor file = stream.GetStreamInfo().GetStreamFileEditor();
    if (stream.IsAudio()) file.GetAudioEncParams().SetAudioBitRate(bit_rate);
    if (stream.IsMotionVideo()) file.GetMPEGVideoParams().SetFirstMeanBitRate(bit_rate);
    stream.SaveSession();
}

bool ForceVideo(const ZREditor& root, const SegmentEditor& segment) {
    if (!segment.IsValid()) return false;
    const BasicSessionFileMgr media = OpenSegmentStream(root, segment);
    const DVDStream& video = media.GetStream();
    if (!video.IsMotionVideo() || TranscodeUtilities::IsTranscodeResult(video)) return false;

    MarkAndSave(root, video, root.GetTranscodeParams().GetMeanBitrate());
    return true;
}

bool ForceAudio(const ZREditor& root, const SegmentEditor& segment) {
    if (!segment.IsValid()) return false;
    const BasicSessionFileMgr media = OpenSegmentStream(root, segment);
    const DVDStream& audio = media.GetStream();
    if (!audio.IsAudio() || TranscodeUtilities::IsTranscodeResult(audio)) return false;

    const std::uint32_t limit = root.GetTranscodeParams().GetAudioBitrate();
    // With a limit of 384,000, audio at 192,000 is marked, gets no new rate and answers false;
    // audio at 448,000 is brought down to 384,000 and answers true.
    if (audio.GetStreamInfo().GetBitRate() <= limit) {
        Mark(root, audio);
        return false;
    }
    MarkAndSave(root, audio, limit);
    return true;
}

}  // namespace

bool IsForcedToTranscode(const ZREditor& root, const DVDStream& stream) {
    return TranscodeUtilities::IsForcedToTranscode(root, stream);
}

std::uint32_t GetForcedTranscodeBitRate(const ZREditor& root, const DVDStream& stream) {
    if (!IsForcedToTranscode(root, stream)) return 0;

    const Stream::StreamFileEditor file = stream.GetStreamInfo().GetStreamFileEditor();
    if (stream.IsAudio()) return file.GetAudioEncParams().GetAudioBitRate();
    return stream.IsMotionVideo() ? file.GetMPEGVideoParams().GetFirstMeanBitRate() : 0;
}

void ForceTranscodeAtBitRate(const ZREditor& root, const SegmentEditor& segment, std::uint32_t bit_rate) {
    // The temporary that opens the stream lives until the whole statement ends, so the reference
    // stays valid throughout `MarkAndSave`.
    MarkAndSave(root, OpenSegmentStream(root, segment).GetStream(), bit_rate);
}

bool ForceTranscodeOfFirstStreams(const ZREditor& root, const PGCEditor& pgc) {
    // Both calls run before the answers are combined; joined directly by `||`, a forced video
    // would keep the audio from being marked.
    const bool forced_video = ForceVideo(root, pgc.GetFirstVideoSegment());
    const bool forced_audio = ForceAudio(root, pgc.GetFirstAudioSegment());
    return forced_video || forced_audio;
}

}  // namespace ZevavMacroUtils
