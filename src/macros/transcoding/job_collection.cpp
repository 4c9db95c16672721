/*
 * Turns what the project plays into a map of transcode jobs, keyed by entry name and stream ID.
 * `CollectJobs` walks program chains, tracks and segments, gathering chapter marks and the end of
 * the played sound, then adds the streams that no segment plays. `CollectListedJobs` starts from
 * the names instead and joins the two maps. Collected jobs are all set to be encoded; a caller
 * that wants only the necessary ones passes the map to `SelectJobs` afterwards.
 */
#include "macros/transcoding/job_collection.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "schema/deduva/slideshow.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "transcode/policy/transcode_state.h"

namespace TranscodeUtilities {

// Entry and stream are both checked before the session is opened, so a broken reference fails with
// its name and stream number. The stream is returned by value and outlives the temporary manager.
DVDStream OpenStream(const ZREditor& project, const std::string& sf_name, std::uint32_t stream_id) {
    if (!project.HasSF(sf_name) || !project.GetSF(sf_name).HasStreamID(stream_id)) {
        QK_X::Throw(msg::kDVDSessionFileNotFound, sf_name + ", stream " + std::to_string(stream_id));
    }
    return BasicSessionFileMgr(project, sf_name, stream_id).GetStream();
}

// Because an empty list means every entry, a caller for which no names means no work must return
// before it gets here.
bool IsListed(const Names& names, const std::string& name) {
    return names.empty() || std::ranges::find(names, name) != names.end();
}

std::vector<SegmentEditor> SegmentsOf(const TrackEditor& track) {
    std::vector<SegmentEditor> segments;
    const SegmentArray list = track.FindSegmentArray();
    if (!list.IsValid()) return segments;
    for (const SegmentEditor& segment : list) segments.push_back(segment);
    return segments;
}

// The slideshow record may be absent, so its validity is tested before its flag is read.
bool IsSlideshow(const PGCEditor& pgc) {
    const SlideshowEditor slideshow = pgc.FindSlideshow();
    return pgc.IsMoviePGC() && slideshow.IsValid() && slideshow.GetIsSlideshow();
}

namespace {

/// Only sound and pictures are encoded; other streams keep playing their source.
bool IsEncodable(const DVDStream& stream) { return stream.IsAudio() || stream.IsVideo(); }

// Finds the job or creates it, so several segments that play one stream share a single job.
// `still` is only ever switched on here.
TranscodeJob& MarkJob(TranscodeJobMap& jobs, const TranscodeJobKey& key, const DVDStream& stream) {
    TranscodeJob& job = jobs[key];
    job.encode = true;
    job.revert = false;
    if (stream.IsVideo() && !stream.IsMotionVideo()) job.still = true;
    return job;
}

// Keeps the marks sorted and free of duplicates: with marks at 10 and 20 seconds, one at 15 goes
// between them, and one equal to a mark already there is dropped.
void AddMark(TranscodeJob& job, ChapterMark mark) {
    const auto place = std::ranges::lower_bound(job.chapter_marks, mark);
    if (place == job.chapter_marks.end() || *place != mark) job.chapter_marks.insert(place, std::move(mark));
}

/// Where a video segment's stream must be able to start: at its chapters, and where the segment ends.
void AddChapterMarks(const PGCEditor& pgc, const SegmentEditor& segment, const DVDStream& stream,
                     TranscodeJob& job) {
    // Chapter times count from the start of the program chain and marks from the start of the
    // stream. For a segment at 100 to 160 seconds that starts 20 seconds into its stream, a
    // chapter at 130 gives a mark at 20 + 30 = 50. A chapter at exactly 160 is left to the segment
    // that follows.
    const double start = segment.GetPGCRelativeStartTime(), end = segment.GetPGCRelativeEndTime();
    const double es_start = segment.GetESRelativeStart();
    for (const EntryPointEditor& entry_point : pgc.GetEntryPointArray()) {
        const double time = entry_point.GetPGCRelativeTime();
        if (time >= start && time < end)
            AddMark(job, {es_start + (time - start), entry_point.GetUserName_W()});
    }
    // In the same example the segment ends at 20 + 60 = 80 seconds of the stream. That gets a
    // nameless mark only when the stream runs on beyond it.
    const double es_end = es_start + segment.GetPGCRelativePlayTime();
    if (stream.Duration() > es_end) AddMark(job, {es_end, u""});
}

/// Every audio and video stream of the entry.
void MarkEveryStream(const ZREditor& project, const std::string& sf_name, TranscodeJobMap& jobs) {
    const SFEditor entry = project.GetSF(sf_name);
    BasicSessionFileMgr media(entry, 0);
    for (std::uint32_t index = 0; index < media.GetStreamCount(); ++index) {
        const DVDStream& stream = media.GetStreamByIndex(index);
        if (IsEncodable(stream)) MarkJob(jobs, {sf_name, stream.ID()}, stream);
    }
}

bool HasChosenPreset(const ZREditor& project, const std::string& sf_name) {
    if (!project.HasSF(sf_name)) return false;
    const SFEditor entry = project.GetSF(sf_name);
    return entry.GetSFType() == SFType::Media && !entry.GetTranscodePresetName().empty();
}

}  // namespace

TranscodeJobMap CollectJobs(const ZREditor& project, const Names& names) {
    TranscodeJobMap jobs;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        for (const TrackEditor& track : pgc.GetTrackArray()) {
            for (const SegmentEditor& segment : SegmentsOf(track)) {
                const StreamRefEditor played = segment.GetSegmentStreamRef();
                if (!IsListed(names, played.GetSFRef())) continue;
                const DVDStream stream = OpenStream(project, played.GetSFRef(), played.GetStreamID());
                // The pictures of a slideshow get no job from their segments, though its sound
                // does.
                if (!IsEncodable(stream) || (stream.IsVideo() && IsSlideshow(pgc))) continue;
                TranscodeJob& job = MarkJob(jobs, {played.GetSFRef(), played.GetStreamID()}, stream);
                if (stream.IsVideo()) AddChapterMarks(pgc, segment, stream, job);
                if (stream.IsAudio()) {
                    const double end = segment.GetESRelativeStart() + segment.GetPGCRelativePlayTime();
                    // The furthest end over all segments counts: two that play 0 to 30 and 20 to
                    // 50 seconds of one stream leave 50.
                    job.played_end = std::max(job.played_end, end);
                }
            }
        }
    }
    // An entry is transcoded whole, so the streams that nothing plays are collected as well.
    std::set<std::string> entries;
    // The names are gathered first because `MarkEveryStream` adds jobs to the very map that is
    // read here.
    for (const auto& [key, job] : jobs) entries.insert(key.sf_name);
    for (const std::string& name : entries) {
        // An entry that is itself a transcode keeps only the jobs of the streams that segments
        // play.
        if (!IsTranscoded(project, name)) MarkEveryStream(project, name, jobs);
    }
    return jobs;
}

TranscodeJobMap CollectListedJobs(const ZREditor& project, const Names& names) {
    TranscodeJobMap listed;
    for (const std::string& name : names) {
        if (project.HasSF(name) && !IsTranscoded(project, name)) MarkEveryStream(project, name, listed);
    }
    TranscodeJobMap jobs = CollectJobs(project, names);
    // `merge` leaves a key that `jobs` already has as it is, so a played stream keeps its chapter
    // marks and played end, and only the missing streams come from `listed`.
    jobs.merge(listed);
    return jobs;
}

// Jobs that need no encoding stay in the map with `encode` off, so whoever reads the map must test
// the flag and not just the presence of a job.
void SelectJobs(const ZREditor& project, TranscodeJobMap& jobs) {
    for (auto& [key, job] : jobs) {
        const DVDStream stream = OpenStream(project, key.sf_name, key.stream_id);
        job.revert = false;
        // A missing stream is ruled out first, so not even a chosen preset can send it to the
        // encoder.
        job.encode = !stream.IsMissing() &&
                     (NeedsTranscoding(project, stream) || HasChosenPreset(project, key.sf_name));
    }
}

}  // namespace TranscodeUtilities
