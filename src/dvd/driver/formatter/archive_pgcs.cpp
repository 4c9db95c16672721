// The program chains of the project copy on the disc: they play the disc's own files, described by the
// archive sessions, in place of the media that the project was authored from.

#include "dvd/driver/formatter/formatter.h"
#include "macros/pgc/still_times.h"
#include "model/project/assets/palette_editor.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/tracks/slide_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/project/tracks/transition_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "schema/deduva/slideshow.h"

namespace Image {
namespace {

// An unknown key gives an empty name, which the callers take as having no archive session.
std::string NameOf(const Formatter::ArchiveNameMap& names, const std::string& key) {
    const auto found = names.find(key);
    return found == names.end() ? std::string() : found->second;
}

/// The key after `key`, or an empty one.
std::string NextKey(const Formatter::ArchiveNameMap& names, const std::string& key) {
    // The key itself need not be in the map: with "a" and "c" stored, both "a" and "b" lead to
    // "c", and "c" leads to an empty key.
    const auto next = names.upper_bound(key);
    return next == names.end() ? std::string() : next->first;
}

// A stream ID means something only within its session, so the two are changed together.
template <class StreamRef>
void PointAt(const StreamRef& reference, const std::string& session, std::uint32_t id) {
    reference.SetSFRef(session);
    reference.SetStreamID(id);
}

bool IsVideoOrAudio(const TrackEditor& track) {
    return track.GetType() == ETrackType::Video || track.GetType() == ETrackType::Audio;
}

// Any project type other than DVD counts as a CD here.
bool IsCDProject(const ZREditor& project) { return project.GetProjectType() != eProjectType::DVD; }

/// The whole of a track, as one segment for each VOB of the chain that plays some of it, each of the stream
/// that the disc holds of the track in that VOB, numbered on from `id`. `vob_starts` gives where each VOB
/// after the first begins on the chain's timeline. A stream begins where the track begins within its VOB,
/// for that is where the VOB has it from. Answers the stream of each VOB that the track has one in.
std::vector<std::pair<std::size_t, std::uint32_t>> Collapse(const TrackEditor& track,
                                                            const std::string& session, std::uint32_t& id,
                                                            const std::vector<double>& vob_starts) {
    // Less than this of a track in a VOB is only where a cell boundary cut its last frame.
    constexpr double kLeastPart = 1e-6;
    // The track must have a segment, which the caller checks. The latest end is taken over all
    // segments before the extra ones are deleted, since it need not belong to the last.
    const SegmentArray segments = track.GetSegmentArray();
    const SegmentEditor first = segments[0];
    const double start = first.GetPGCRelativeStartTime();
    double end = first.GetPGCRelativeEndTime();
    for (const SegmentEditor& segment : segments) end = std::max(end, segment.GetPGCRelativeEndTime());
    while (segments.Size() > 1) segments.Delete(segments.Size() - 1);

    std::vector<std::pair<std::size_t, std::uint32_t>> parts;
    // There is one VOB more than there are starts. With starts at 40 and 70, a track from 50 to
    // 100 has nothing in VOB 0, 50 to 70 in VOB 1 and 70 to 100 in VOB 2. A VOB that is skipped
    // uses up no ID, so these two get the next two in a row.
    for (std::size_t vob = 0; vob <= vob_starts.size(); ++vob) {
        const double from = vob == 0 ? start : std::max(start, vob_starts[vob - 1]);
        const double to = vob == vob_starts.size() ? end : std::min(end, vob_starts[vob]);
        if (to - from < kLeastPart) continue;
        // The first part reuses the remaining segment. Later parts are copies of it after it was
        // rewritten, so every value that differs between parts has to be set again below.
        const SegmentEditor segment = parts.empty() ? first : segments.AppendCopy(first);
        PointAt(segment.GetSegmentStreamRef(), session, ++id);
        segment.SetPGCRelativeStartTime(from);
        segment.SetPGCRelativePlayTime(to - from);
        segment.SetSegmentDuration(to - from);
        segment.SetESRelativeStart(0);
        parts.emplace_back(vob, id);
    }
    return parts;
}

/// What a slideshow walk carries from one segment to the next.
struct SlideshowWalk {
    const ZREditor& project;
    const Formatter::ArchiveNameMap& names;
    const double still_duration;
    // Zero when the slideshow has no audio track.
    const double audio_end;
    const bool archive;
    // True when the archive has no session for this slideshow; no streams are then registered.
    const bool skip;
    // The key and the session name move on together, and only in a CD project.
    std::string key;
    std::string session;
    // Refers to the caller's count, which goes up with each further session that the walk enters.
    std::uint32_t& count;

    // Points one slide, and the transition before it, at the disc's stream and then decides what
    // the next slide uses. In a DVD project that means a new stream ID, in a CD project the next
    // session under the same ID.
    void Slide(const SegmentEditor& segment, const SegmentEditor& previous_motion, std::uint32_t& id,
               bool is_last) {
        const SlideEditor slide = segment.GetSlide();
        const slEditor current = slide.GetCurrentSlide();
        const slEditor last = slide.GetLastSlide();
        current.SetModDate(0);
        last.SetModDate(0);

        // A last slide duration of zero starts its stream at 0; otherwise the stream runs along
        // the timeline. In a CD project whose audio ends at 60, a slide at 45 keeps 45, while one
        // at 75 starts at 0 again.
        double es_start = last.GetDuration() == 0 ? 0 : segment.GetPGCRelativeStartTime();
        if (IsCDProject(project) && es_start > audio_end) es_start = 0;

        if (!slide.GetTranscodedStream().GetSFRef().empty()) {
            PointAt(slide.GetTranscodedStream(), session, id);
            slide.SetESRelativeStart(es_start);
        }
        // A transition starts where the motion segment just before the slide started, or at 0 when
        // no such segment came since the last slide.
        const TransitionEditor transition = segment.GetTransition();
        if (!transition.GetTransitionStream().GetSFRef().empty()) {
            PointAt(transition.GetTransitionStream(), session, id);
            transition.SetESRelativeStart(
                previous_motion.IsValid() ? previous_motion.GetPGCRelativeStartTime() : 0);
        }

        const auto original = slide.GetOriginalStream();
        // Without archived slides the segment plays the disc's own stream and the link to the
        // original picture is dropped.
        if (!archive) {
            PointAt(segment.GetSegmentStreamRef(), session, id);
            segment.SetESRelativeStart(es_start);
            segment.SetPGCRelativeStartTime(0);
            original.Clear();
            current.SetRotation(0);
            last.SetRotation(0);
        } else if (!original.GetSFRef().empty() && original.GetStreamID() != 0) {
            // With archived slides the segment plays the original picture, so its reference has to
            // be read before it is cleared. An original without a session or with ID 0 leaves the
            // segment's stream as it was.
            PointAt(segment.GetSegmentStreamRef(), original.GetSFRef(), original.GetStreamID());
            const SFEditor entry = project.GetSF(original.GetSFRef());
            const Stream::StreamFileEditor stream =
                entry.IsValid() ? entry.GetStreamByID(original.GetStreamID()) : Stream::StreamFileEditor();
            if (stream.IsValid()) segment.SetStreamClassType(stream.GetStreamInfo().GetStreamClassType());
            original.Clear();
        }
        // Must come before the ID or the session moves on, as it registers the stream that this
        // slide has just been pointed at.
        Formatter::ensure_archive_stream(project, session, id, skip);

        if (!IsCDProject(project)) {
            // Slides with a duration share one stream and differ by their start in it; a slide
            // without one ends its stream, so the next needs a new ID.
            if (last.GetDuration() == 0) ++id;
        } else if (!is_last && (last.GetDuration() == 0 ||
                                segment.GetESRelativeStart() + last.GetDuration() > audio_end)) {
            // Reached when the slide has no duration or runs past the audio. With audio ending at
            // 60, a slide that starts at 55 for 10 seconds ends at 65, so the next slide goes to
            // the next session. The last slide never moves on, so no session is counted that
            // nothing uses.
            key = NextKey(names, key);
            session = NameOf(names, key);
            ++count;
        }
    }
};

}  // namespace

// Can be called repeatedly for the same stream: once the session has the ID, neither a second
// stream nor a second palette entry is added.
void Formatter::ensure_archive_stream(const ZREditor& project, const std::string& session_name,
                                      std::uint32_t stream_id, bool skip) {
    if (skip) return;
    const SFEditor entry = project.GetSF(session_name);
    if (entry.HasStreamID(stream_id)) return;
    entry.AddStream(stream_id);
    project.GetPalette().CreateEntry().Add(session_name, static_cast<std::int32_t>(stream_id));
}

// Answers which stream each track got in each VOB, or nothing when the key is empty or has no
// session.
std::vector<Formatter::ArchivedTrack> Formatter::collapse_pgc_tracks(const ZREditor& project,
                                                                     const PGCEditor& pgc,
                                                                     const std::string& key,
                                                                     const ArchiveNameMap& names,
                                                                     const std::vector<double>& vob_starts) {
    const std::string session = NameOf(names, key);
    if (key.empty() || session.empty()) return {};

    // The titles of a set share its session, so each goes on from the last ID that another has taken.
    std::uint32_t id = project.GetSF(session).GetSessionFile().GetLastUniqueID();
    // The ID runs on across the tracks. If the session's last ID is 3, a video and two audio
    // tracks within one VOB get 4, 5 and 6.
    std::vector<ArchivedTrack> collapsed;
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        if (!IsVideoOrAudio(track) || track.GetSegmentCount() == 0) continue;
        for (const auto& [vob, stream_id] : Collapse(track, session, id, vob_starts)) {
            ensure_archive_stream(project, session, stream_id, false);
            collapsed.push_back({track.Name(), track.GetType(), stream_id, vob});
        }
    }
    return collapsed;
}

// Rewrites the chain in place. An empty key returns before the count is touched; otherwise the
// count starts at 1 for the first session.
void Formatter::archive_slideshow_pgc(const ZREditor& project, const PGCEditor& pgc, std::string key,
                                      const ArchiveNameMap& names, std::uint32_t& count) {
    if (key.empty()) return;
    count = 1;
    const auto slideshow = pgc.GetSlideshow();
    const bool archive = slideshow.GetArchiveSlides();
    slideshow.SetCanArchiveSlides(archive);

    const EntryPointArray entry_points = pgc.GetEntryPointArray();
    while (entry_points.Size() > 1) entry_points.Delete(entry_points.Size() - 1);

    const double user_play_time = pgc.GetUserPlayTime();
    std::string session = NameOf(names, key);
    // With no archive session the first slide's transcoded stream supplies the name, so the
    // references still lead to a session that the project knows.
    const bool skip = session.empty();
    if (skip) {
        const TrackEditor video = pgc.GetFirstVideoTrack();
        if (video.IsValid() && video.GetSegmentCount() > 0)
            session = video.GetSegment(0).GetSlide().GetTranscodedStream().GetSFRef();
    }
    // The walk may move on to later sessions, but the audio stays with the first, so its name is
    // kept apart.
    const std::string audio_name = session;
    const TrackEditor first_audio = pgc.GetFirstAudioTrack();

    SlideshowWalk walk{.project = project,
                       .names = names,
                       .still_duration = ZevavMacroUtils::GetStillVideoDuration(project),
                       .audio_end = first_audio.IsValid() ? first_audio.GetEndOfPresentation() : 0,
                       .archive = archive,
                       .skip = skip,
                       .key = std::move(key),
                       .session = session,
                       .count = count};

    // Shared by all tracks: slides may raise it within a track, and each track that has segments
    // raises it once more at its end.
    std::uint32_t id = 1;
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        if (!IsVideoOrAudio(track)) continue;
        track.SetTrackUsesRelativeTiming(true);
        const SegmentArray segments = track.GetSegmentArray();
        if (segments.Size() == 0) continue;

        SegmentEditor previous_motion;
        for (std::uint32_t index = 0; index < segments.Size(); ++index) {
            const SegmentEditor segment = segments[index];
            segment.SetSegmentDuration(user_play_time);
            if (track.GetType() == ETrackType::Audio) {
                PointAt(segment.GetSegmentStreamRef(), audio_name, IsCDProject(project) ? id + 1 : id);
                // The timeline start becomes the start within the stream, so it has to be read
                // before the next line sets it to zero.
                segment.SetESRelativeStart(segment.GetPGCRelativeStartTime());
                // A segment is a slide only if its play time equals the project's still duration
                // exactly; any other is taken as motion and remembered for the slide that follows.
                segment.SetPGCRelativeStartTime(0);
            } else if (segment.GetPGCRelativePlayTime() != walk.still_duration) {
                previous_motion = segment;
            } else {
                walk.Slide(segment, previous_motion, id, index + 1 == segments.Size());
                // A motion segment serves one slide only, so a slide that directly follows another
                // slide finds none.
                previous_motion = SegmentEditor();
            }
        }
        // Removes the motion segments once the slides have taken their starts from them. Going
        // from the back keeps the remaining indexes valid, and segment 0 stays whatever its play
        // time is. Slide, motion, slide, motion, slide loses indexes 3 and 1 and leaves three
        // slides.
        for (std::uint32_t index = segments.Size(); index-- > 1;) {
            if (segments[index].GetPGCRelativePlayTime() != walk.still_duration) segments.Delete(index);
        }
        ++id;
    }
}

}  // namespace Image
