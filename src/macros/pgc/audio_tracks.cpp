/*
 * Manages the audio of menus and movies: adds audio streams to a whole domain, fits audio to the
 * video it accompanies, and measures what a menu plays. A segment names a session file and a
 * stream, and the streams are opened from there to read their durations and frames. Trimming
 * converts the span of the video to audio time, rounds it inward to whole frames, and only then
 * writes to the segment.
 */
#include "macros/pgc/audio_tracks.h"

#include <algorithm>

#include "core/errors/authoring_messages.h"
#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "core/undo/action.h"
#include "macros/pgc/selection.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/action_types.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/segment_stream.h"

std::optional<StreamReference> GetFirstAudioStreamRef(const PGCEditor& pgc) {
    const SegmentEditor segment = pgc.GetFirstAudioSegment();
    if (!segment.IsValid()) return std::nullopt;

    const StreamRefEditor played = segment.GetSegmentStreamRef();
    // A segment that names no session file counts as having no audio.
    if (played.GetSFRef().empty()) return std::nullopt;
    return StreamReference{played.GetSFRef(), played.GetStreamID()};
}

namespace ZevavZR {
namespace {

/// A missing segment has no reference either.
std::string RequireSessionName(const SegmentEditor& segment) {
    std::string name = segment.IsValid() ? segment.GetSegmentStreamRef().GetSFRef() : std::string();
    if (name.empty()) QK_X::Throw(msg::kInvalidStreamReference);
    return name;
}

/// Where the first audio frame at or after `time` starts; empty when there is none.
std::optional<double> FrameStartFrom(const DVDStream& audio, double time) {
    // Times before the stream count as its start, and times past it as its end.
    time = std::min(std::max(time, 0.0), audio.Duration());
    if (!audio.IsNavigable()) return time;

    if (!audio.LocateAU(time)) return std::nullopt;
    // A frame that began before the time is skipped: for 40 ms, a frame located at 32 ms gives way
    // to the next one, at 64 ms. Without a next frame there is nothing to play.
    if (audio.GetAU()->startTime < time && !audio.IncrementPE()) return std::nullopt;
    return audio.GetAU()->startTime;
}

/// Encoders start the audio a few milliseconds before the video. Playing it that much late goes unnoticed,
/// and saves its first frame. `video_start` is in the time of the audio.
double WithoutSlightLead(const DVDStream& audio, double video_start) {
    if (video_start <= 0 || !audio.IsNavigable() || !audio.LocateAU(0)) return video_start;
    // With a first frame of 32 ms, a lead of 10 ms becomes 0, while one of 20 ms stays and costs
    // that frame.
    return video_start < audio.GetAU()->duration / 2 ? 0 : video_start;
}

/// Where the last audio frame that is over by `time` ends.
double FrameEndUntil(const DVDStream& audio, double time) {
    time = std::max(time, 0.0);
    if (time > audio.Duration()) return audio.Duration();
    if (!audio.IsNavigable()) return time;

    for (bool found = audio.LocateAU(time); found; found = audio.DecrementPE()) {
        // The start of the frame that is still playing at this time is the end of the one before
        // it. For 100 ms, a frame that starts at 96 ms gives 96.
        if (audio.GetAU()->startTime <= time) return audio.GetAU()->startTime;
    }
    return time;
}

void SelectAndEmpty(const PGCEditor& pgc, const TrackEditor& track) {
    const ZREditor root = pgc.GetZREditor();
    // The selection is replaced, not extended, because ClearSelectedTracks works on whatever is
    // selected and would otherwise empty other tracks too.
    SelectTrack(root, pgc, track, /*select=*/true, /*add_to_selection=*/false);
    if (pgc.IsMoviePGC()) {
        ClearSelectedTracks(root, /*delete_tracks=*/false);
    } else {
        track.RemoveAllSegments();
    }
}

}  // namespace

std::int32_t CanCreateAudioTrack(const PGCEditor& pgc) {
    if (!pgc.IsValid()) return msg::kInvalidEditor.code;
    if (!pgc.IsMenuPGC() && !pgc.IsMoviePGC()) return msg::kWrongPGCType.code;

    // Room is judged by the streams that the domain declares, not by the tracks that this program
    // chain has.
    const std::uint32_t streams = pgc.GetStreamAttributes().GetAudio().GetStreamCount();
    return streams < pgc.GetMaxLogicalTracks(ETrackType::Audio) ? 0 : msg::kTooManyAudioTracks.code;
}

void CreateAudioTrack(const PGCEditor& pgc) {
    AVUndo::Action action(pgc, ActionType::kCreateAudioTrack);
    const AudioSPUAttributeEditor audio = pgc.GetStreamAttributes().GetAudio();
    audio.SetStreamCount(audio.GetStreamCount() + 1);

    const PGCEditor::DomainAndRef domain = pgc.GetDomainAndRef();
    for (const PGCEditor& other : pgc.GetParent()) {
        const PGCEditor::DomainAndRef theirs = other.GetDomainAndRef();
        // Both parts must match, since the menus or titles of another title set have stream counts
        // of their own. The given program chain matches itself and gets its track here too.
        if (theirs.domain == domain.domain && theirs.vts == domain.vts) other.AddTrack(ETrackType::Audio);
    }
    action.End();
}

void TrimAudioToVideo(const PGCEditor& pgc, const TrackEditor& audio_track) {
    if (!pgc.IsValid()) QK_X::Throw(msg::kPGCNotValid);
    if (!audio_track.IsValid() || audio_track.GetType() != ETrackType::Audio)
        QK_X::Throw(msg::kAudioTrackRequired);

    const SegmentEditor audio_segment = audio_track.GetFirstSegment();
    if (!audio_segment.IsValid()) return;
    const SegmentEditor video_segment = pgc.GetFirstVideoSegment();
    // Two segments of the same session file share one clock, so their offset counts. A segment
    // without a session throws here, before any media is opened.
    const bool multiplexed = RequireSessionName(audio_segment) == RequireSessionName(video_segment);

    const BasicSessionFileMgr audio_media = OpenSegmentStream(pgc.GetZREditor(), audio_segment);
    const BasicSessionFileMgr video_media = OpenSegmentStream(pgc.GetZREditor(), video_segment);
    const DVDStream& audio = audio_media.GetStream();
    const DVDStream& video = video_media.GetStream();
    if (audio.IsEmpty()) QK_X::Throw(msg::kAudioStreamRequired);
    if (video.IsEmpty()) QK_X::Throw(msg::kVideoStreamRequired);

    // The span of the video, in the time of the audio stream.
    const double audio_delay = multiplexed ? audio.StartTime() - video.StartTime() : 0;
    // If the audio begins 0.2 s before the video, the delay is -0.2, and video that plays from 5 s
    // lies at 5.2 s in the audio. Streams of separate files are taken to start together.
    const double video_start = WithoutSlightLead(audio, video_segment.GetESRelativeStart() - audio_delay);
    const double video_end = video_start + video_segment.GetPGCRelativePlayTime();

    const std::optional<double> start = FrameStartFrom(audio, video_start);
    const double end = FrameEndUntil(audio, video_end);
    // Rounding inward can leave no whole frame, and then end is not after start. This is settled
    // before the segment is changed.
    if (!start || *start >= end) return SelectAndEmpty(pgc, audio_track);

    audio_segment.SetESRelativeStart(*start);
    audio_segment.SetPGCRelativePlayTime(end - *start);
    // Audio that begins late is placed late: with a video start of -0.5 s the first frame is at 0,
    // so the segment starts at 0.5 s in the program chain.
    audio_segment.SetPGCRelativeStartTime(*start - video_start);
}

double GetMenuAudioDuration(const PGCEditor& pgc) {
    const std::optional<StreamReference> played = GetFirstAudioStreamRef(pgc);
    if (!played) return 0;

    const BasicSessionFileMgr media(pgc.GetZREditor(), played->sf_name, played->stream_id);
    const DVDStream& stream = media.GetStream();
    return !stream.IsEmpty() && stream.IsAudio() ? stream.Duration() : 0;
}

}  // namespace ZevavZR
