/*
 * Looks for a reason why a title cannot be kept as it lies on the disc, and stops at the first
 * one. The checks on the project's tracks come first, because the later ones read the first video
 * segment without testing that it exists. One media object serves them all: it starts on the video
 * stream and is switched to each audio stream in turn, so whatever needs the video has to run
 * before the audio checks.
 */
#include "dvd/plan/edit_disc/preservation_check.h"

#include <optional>

#include "core/errors/trace.h"
#include "core/util/fuzzy_time.h"
#include "dvd/plan/edit_disc/disc_streams.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "sessions/segment_stream.h"

namespace {

// Why a title cannot be preserved; nothing while it can.
using Obstacle = std::optional<const char*>;

// In seconds.
constexpr double kSameTimeTolerance = 0.000005;
constexpr double kUnnoticedAudioTrim = 0.03;

// The times are computed as floating-point seconds, so an exact comparison could take a rounding
// difference for an edit.
bool SameTime(double a, double b) {
    return FuzzyTime{a, kSameTimeTolerance} == FuzzyTime{b, kSameTimeTolerance};
}

Obstacle CheckTracks(const PGCEditor& pgc) {
    // A chain without video is refused here too, with the same text.
    if (pgc.GetTrackCount(ETrackType::Video) != 1) return "multi-angle is not supported";
    if (pgc.GetTrackCount(ETrackType::Subpicture) != 0) return "sub-picture is not supported";

    // A highlight track without segments does no harm and passes.
    const TrackEditor highlights = pgc.GetFirstHLITrack();
    if (highlights.IsValid() && highlights.GetSegmentCount() > 0) return "HLI is not supported";

    const TrackEditor video = pgc.GetFirstVideoTrack();
    // A slideshow may have several video segments, but any other title just one. Ruling out zero
    // also makes GetSegment(0) valid below and in FindObstacle.
    if (video.GetSegmentCount() == 0 || (video.GetSegmentCount() > 1 && !pgc.IsSlideshowPGC()))
        return "video was edited";
    if (video.GetSegment(0).GetESRelativeStart() != 0) return "the start of the video was trimmed";
    return {};
}

Obstacle CheckVideoSource(const BasicSessionFileMgr& media, const std::string& disc_root) {
    const DVDStream& stream = media.GetStream();
    if (media.IsMissing()) return "the video stream is a proxy.";
    // The class is settled before the navigation map is read in the next check.
    if (stream.IsEmpty() || stream.ClassType() != Stream::eStreamClassMPEGMap)
        return "the video stream is not MPEG";
    if (!IsVOBWithNavigationMap(stream)) return "the video stream is not a VOB";
    if (!IsStreamOnDisc(stream, disc_root)) return "the video stream is not on the target disc";
    return {};
}

// Walks both lists in step. An additional entry in the project finds no chapter left and fails; an
// additional chapter on the disc is still waiting at the end, as when entries at 0 and 10 s meet
// chapters at 0, 10 and 20 s.
bool SameChapters(const PGCEditor& pgc, const DVDStream& video) {
    std::optional<ChapterPointInfo> chapter = video.GetChapterPoint(0);
    for (const EntryPointEditor& entry : pgc.GetEntryPointArray()) {
        if (!chapter || !SameTime(chapter->time, entry.GetPGCRelativeTime())) return false;
        // The search goes on from the stream's own time, since a project time that is a hair
        // earlier could find the same chapter again.
        chapter = video.GetNextChapterPoint(chapter->time);
    }
    return !chapter;
}

// `media` is the session of the video.
Obstacle CheckAudio(const TrackEditor& track, const SegmentEditor& video, BasicSessionFileMgr& media) {
    if (track.GetSegmentCount() == 0) return {};
    if (track.GetSegmentCount() > 1) return "the audio stream was edited";

    const SegmentEditor audio = track.GetSegment(0);
    // The audio may be another stream, but it has to come from the same stream file as the video.
    if (audio.GetSegmentStreamRef().GetSFRef() != video.GetSegmentStreamRef().GetSFRef())
        return "the audio stream was changed";
    if (audio.GetESRelativeStart() != 0) return "the start of the audio stream was trimmed";

    // From here on `media` stands on the audio stream, also for the caller.
    media.SetStream(audio.GetSegmentStreamRef().GetStreamID());
    // Only a shortfall above the tolerance counts: of a stream of 100 s, 99.98 s played passes and
    // 99.96 s is a trim.
    if (audio.GetPGCRelativePlayTime() < media.GetStream().Duration() - kUnnoticedAudioTrim) {
        return "the end of the audio stream was trimmed";
    }
    return {};
}

Obstacle FindObstacle(const PGCEditor& pgc, const std::string& disc_root) {
    if (const Obstacle obstacle = CheckTracks(pgc)) return obstacle;

    const SegmentEditor video = pgc.GetFirstVideoTrack().GetSegment(0);
    BasicSessionFileMgr media;
    // Only the opening is guarded; an exception from a later check goes to the caller.
    try {
        media = OpenSegmentStream(pgc.GetZREditor(), video);
    } catch (const std::exception&) {
        return "there was an error setting the video stream";
    }
    if (const Obstacle obstacle = CheckVideoSource(media, disc_root)) return obstacle;

    // The first segment of a slideshow need not cover the whole stream, so its length proves
    // nothing there.
    if (!pgc.IsSlideshowPGC() && !SameTime(media.GetStream().Duration(), video.GetPGCRelativePlayTime())) {
        return "the end of the video was trimmed";
    }
    if (!SameChapters(pgc, media.GetStream())) return "the chapter points have changed";

    const TrackArray tracks = pgc.GetTrackArray();
    for (const TrackEditor& track : tracks.OfType(ETrackType::Audio)) {
        if (const Obstacle obstacle = CheckAudio(track, video, media)) return obstacle;
    }
    return {};
}

}  // namespace

bool CheckPGCPreservable(const PGCEditor& pgc, const std::string& disc_root) {
    // Chains that are no movie are refused without a trace message.
    if (!pgc.IsMoviePGC()) return false;

    const Obstacle obstacle = FindObstacle(pgc, disc_root);
    if (obstacle) {
        DebugPrintf("PGC %s (%s) not preserved because %s.\n", pgc.GetUserNameA().c_str(), pgc.Name().c_str(),
                    *obstacle);
    }
    return !obstacle;
}
