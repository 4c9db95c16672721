/*
 * Encodes the streams that the disc cannot carry as they are and makes the project play the
 * results. Most entry points work on whole entries: they collect jobs, check them, encode each
 * entry into a result folder and entry of its own, and then let `UpdateProject` move segments and
 * assets over. `RevertTranscodedStreams` uses the same update with jobs that point back to the
 * sources. `TranscodeStreams` works segment by segment and encodes only the stretch that each one
 * plays. Encoding comes before any change to what the project plays, so a failure can be undone by
 * removing the results.
 */
#include "macros/transcoding/transcode_run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "core/errors/file_error.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/errors/trace.h"
#include "core/util/path_strings.h"
#include "core/util/tickler.h"
#include "macros/project/project_folders.h"
#include "macros/transcoding/job_collection.h"
#include "macros/vcd/av_aligner.h"
#include "model/project/assets/asset_bin_editor.h"
#include "model/project/assets/project_assets_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/stream_ref.h"
#include "schema/stream/ancestor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/legalize.h"
#include "sessions/session_file_mgr_cache.h"
#include "storage/files/commit_journal.h"
#include "storage/files/held_draft.h"
#include "transcode/policy/audio_transcode.h"
#include "transcode/policy/stream_snapping.h"
#include "transcode/policy/stream_transcode.h"
#include "transcode/policy/transcode_jobs.h"
#include "transcode/policy/transcode_preflight.h"
#include "transcode/policy/transcode_state.h"

namespace TranscodeUtilities {
namespace {

/// The streams of the jobs, in their order, as they are before the first of them is encoded: each encode
/// opens its own again, after those before it have read their source's description again.
std::vector<StreamToEncode> OpenStreams(const ZREditor& project, TranscodeJobMap::const_iterator first,
                                        TranscodeJobMap::const_iterator last) {
    std::vector<StreamToEncode> streams;
    for (auto job = first; job != last; ++job) {
        DVDStream stream = OpenStream(project, job->first.sf_name, job->first.stream_id);
        const double end = EncodedEnd(job->second, stream.Duration());
        // The end is worked out on the line before because the stream is moved from here and can
        // no longer be asked for its duration.
        streams.push_back({std::move(stream), end});
    }
    return streams;
}

/// A result folder and entry of a run, which a failure takes away again.
struct Made {
    // Holds the draft's folder at first and the final one once the draft is committed, so that it
    // names the place where the files are now.
    FileSpec folder;
    // Empty until the entry has been added, which tells `Remove` that there is only a folder to
    // take away.
    std::string sf_name;
};

// Runs while another failure is being handled, so a result that cannot be removed is only
// reported. The loop then goes on to the next, and the first failure is the one that the caller
// sees.
void Remove(const ZREditor& project, const std::vector<Made>& made) noexcept {
    for (const Made& result : made) {
        try {
            if (result.folder.Exists()) result.folder.DeleteFolderAndContents();
            if (!result.sf_name.empty() && project.HasSF(result.sf_name))
                project.RemoveSessionFile(result.sf_name);
        } catch (const std::exception& error) {
            DebugPrintf("A transcode could not remove %s: %s\n", result.folder.FullPath().c_str(),
                        error.what());
        }
    }
}

/// The file of the entry's first stream, which names its result folder.
std::string FirstFileName(const ZREditor& project, const std::string& sf_name) {
    BasicSessionFileMgr media(project.GetSF(sf_name), 0);
    // An entry without streams has no file to name the folder after, so it fails here, before a
    // draft is made for it.
    if (media.GetStreamCount() == 0) QK_X::Throw(msg::kDVDSessionFileNotFound, sf_name);
    return media.GetStreamByIndex(0).GetFile().LeafName();
}

/// The result's session, read again from the place that its folder has moved to, and saved there.
void FollowMovedResult(const ZREditor& project, const std::string& sf_name, const FileSpec& folder) {
    const SFEditor entry = project.GetSF(sf_name);
    const FileSpec session_file = folder.Lookup(MakeSessionFileName(folder.LeafName()));
    // The cached session was opened at the draft's path. It is dropped before the entry gets its
    // new path, so that opening the entry below reads the file in the final folder.
    RemoveSessionFileFromCache(entry);
    entry.GetSessionFile().SetSessionFile(session_file);
    BasicSessionFileMgr(entry, 0).GetSession().SaveAs(session_file);
}

/// Runs `work` on files of the draft, which goes with a failure: what that tells names no file that the user
/// never sees. A failure of a file of the draft names the folder of the results instead, and one that only
/// mentions a file of it names nothing more than the source, which the caller names.
template <class Work>
void WithoutNamingDraft(const DraftSubfolder& draft, Work work) {
    // For a draft at `/p/transcodes/d/clip`, this is `/p/transcodes/d`. A failed file below it is
    // reported as `/p/transcodes`, the folder that the user knows.
    const std::string inside = draft.Folder().Parent().FullPath();
    try {
        work();
    } catch (QK_X& error) {
        // Null for an error that concerns no file; such an error can still mention the draft in
        // its text, which is tested separately below.
        auto* file_error = dynamic_cast<FileError*>(&error);
        if (file_error && file_error->GetPath().starts_with(inside))
            file_error->SetPath(draft.Folder().Parent().Parent().FullPath());
        if (error.GetAdditionalEnglishText().find(inside) != std::string::npos)
            error.SetAdditionalEnglishText({});
        // Throws the same object on, edited, so its concrete type and its message reach the caller
        // unchanged.
        throw;
    }
}

/// The result folders are made as drafts, which come into view once every entry has been encoded.
void EncodeEntries(const ZREditor& project, TranscodeJobMap& jobs, const Tickler& tickler) {
    const FileSpec transcodes = MakeTranscodesFolder(project);
    // Drafts that an earlier run left behind are cleared before this run makes its own in the same
    // place.
    FileUtilities::RemoveStaleDraftsIn(transcodes, platform::FileKind::Folder);
    // The results stay only with the project that refers to them, when it is saved.
    FileUtilities::CommitJournal* const journal =
        FileUtilities::CommitJournal::Of(project.GetAuthoringScriptSpec());
    // Both lists are declared outside the `try`: the handler needs `made`, and the drafts must
    // still exist while it runs.
    std::vector<Made> made;
    std::vector<std::unique_ptr<DraftSubfolder>> drafts;
    try {
        // The jobs from `first` to `last` belong to one entry, so the first one's name serves for
        // all of them, and their results go into one folder and one new entry.
        ForEachEncodedEntry(jobs, [&](TranscodeJobMap::iterator first, TranscodeJobMap::iterator last) {
            const std::string& name = first->first.sf_name;
            drafts.push_back(std::make_unique<DraftSubfolder>(transcodes, FirstFileName(project, name)));
            // Recorded before the entry is added, so that the folder is removed even when adding
            // the entry fails.
            made.push_back({drafts.back()->Folder(), {}});
            const SFEditor result = project.AddSF();
            made.back().sf_name = result.Name();
            const SFEditor source_entry = project.GetSF(name);
            // Gone before the folder that it writes in, whatever fails.
            const std::unique_ptr<AudioEncodesAhead> sound = StartSoundBesideVideo(
                project, source_entry, OpenStreams(project, first, last), made.back().folder, tickler);
            for (auto job = first; job != last; ++job) {
                const DVDStream source = OpenStream(project, name, job->first.stream_id);
                WithoutNamingDraft(*drafts.back(), [&] {
                    TranscodeStream(project, source_entry, source, job->first, 0.0,
                                    EncodedEnd(job->second, source.Duration()), job->second.chapter_marks,
                                    result, made.back().folder, tickler, job->second, sound.get());
                });
            }
        });
        // Nothing is committed until every entry has been encoded. Each folder is recorded at its
        // final place as soon as it has moved, so a failure at the third of three drafts also
        // takes away the two that were already committed.
        for (std::size_t i = 0; i < drafts.size(); ++i) {
            made[i].folder = drafts[i]->Commit(journal);
            FollowMovedResult(project, made[i].sf_name, made[i].folder);
        }
    } catch (...) {
        Remove(project, made);
        throw;
    }
}

bool IsDropFrame(const DVDStream& stream) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    const Stream::SourceTimecodeArray timecodes = info.GetSourceTimecodes();
    // The first recorded timecode decides; the stream's format number is consulted only when there
    // is none.
    if (timecodes.Size() > 0) return timecodes.Get(0).IsDropFrame();
    const auto format = static_cast<std::uint32_t>(info.GetTCFormat());
    return format == 3 || format == 20;
}

/// Points the segments and assets of each job's entry at its result, and drops the entries that nothing
/// uses any more. Answers the program chains whose segments moved.
std::vector<PGCEditor> UpdateProject(const ZREditor& project, const TranscodeJobMap& jobs) {
    // Filled at most once for each program chain, however many of its segments move.
    std::vector<PGCEditor> touched;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        bool moved = false;
        for (const TrackEditor& track : pgc.GetTrackArray()) {
            for (const SegmentEditor& segment : SegmentsOf(track)) {
                const StreamRefEditor played = segment.GetSegmentStreamRef();
                const auto found = jobs.find({played.GetSFRef(), played.GetStreamID()});
                // Passes over segments whose stream has no job, or a job that was neither encoded
                // nor reverted; they go on playing what they played.
                if (found == jobs.end() || !(found->second.encode || found->second.revert)) continue;
                const TranscodeJob& job = found->second;
                // The reference is switched before the segment is snapped and described, because
                // both must fit the stream that it plays from now on.
                played.SetSFRef(job.result_sf_name);
                played.SetStreamID(job.result_stream_id);
                // A segment that plays its source again must fit it, as it fitted the transcode.
                if (!job.still) SnapSegmentToStream(segment, project);
                segment.SetStreamClassType(job.result_class_type);
                segment.SetDropFrame(
                    IsDropFrame(OpenStream(project, job.result_sf_name, job.result_stream_id)));
                moved = true;
            }
        }
        if (moved) touched.push_back(pgc);
    }

    // An entry with a picture and a sound job comes up twice below, but is handled once. The
    // second time it may already have been removed, so it must not be looked up again.
    std::set<std::string> done;
    for (const auto& [key, job] : jobs) {
        if (!(job.encode || job.revert) || !done.insert(key.sf_name).second) continue;
        const ProjectAssetsEditor assets = project.GetProjectAssets();
        const AssetBinEditor top = assets.GetAssetBin();
        for (auto asset = top.begin_assets(); asset != top.end_assets(); ++asset) {
            const AssetRefEditor reference = *asset;
            // Only assets that currently lead to this entry are moved; those of other entries and
            // those that refer to no entry stay as they are.
            if (reference.IsSFRef() && reference.GetMostEncodedRef(project) == key.sf_name)
                reference.SetMostEncodedRef(project, job.result_sf_name);
        }
        // What is played has changed for both entries, so neither keeps a state that was
        // determined before the run.
        project.GetSF(key.sf_name).SetTranscodeState(eTranscodeState::Undetermined);
        if (project.HasSF(job.result_sf_name))
            project.GetSF(job.result_sf_name).SetTranscodeState(eTranscodeState::Undetermined);
        // Asked last, once segments and assets have moved. An entry that either of them still uses
        // remains, such as one with another stream that was not replaced.
        if (!project.IsSessionFileUsed(key.sf_name) && !assets.IsSessionFileUsed(project, key.sf_name))
            project.RemoveSessionFile(key.sf_name);
    }
    return touched;
}

void SnapEntryPoints(const std::vector<PGCEditor>& pgcs) {
    for (const PGCEditor& pgc : pgcs) SnapEntryPointsToStreams(pgc);
}

std::vector<PGCEditor> AllPGCs(const ZREditor& project) {
    std::vector<PGCEditor> pgcs;
    for (const PGCEditor& pgc : project.GetPGCArray()) pgcs.push_back(pgc);
    return pgcs;
}

/// Whether a segment of the program chain plays one of the named entries, which the tree tells without
/// opening a stream.
bool Plays(const PGCEditor& pgc, const Names& names) {
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        for (const SegmentEditor& segment : SegmentsOf(track)) {
            if (IsListed(names, segment.GetSegmentStreamRef().GetSFRef())) return true;
        }
    }
    return false;
}

std::vector<PGCEditor> PGCsPlaying(const ZREditor& project, const Names& names) {
    std::vector<PGCEditor> pgcs;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (Plays(pgc, names)) pgcs.push_back(pgc);
    }
    return pgcs;
}

/// Whether the segment's stream must be encoded, telling why on the diagnostic output.
bool SegmentNeedsTranscoding(const ZREditor& project, const DVDStream& stream) {
    // Every violation is printed before the decision, so the output gives all the reasons and not
    // just the first.
    const SourceMedia::ParamViolationSet violations = SourceMedia::Legalize(project, stream);
    for (const SourceMedia::ParamViolation& violation : violations)
        DebugPrintf("%s\n", violation.message.text);
    if (!violations.empty() || IsForcedToTranscode(project, stream)) return true;
    // Sound that the disc allows is still encoded when the project wants AC-3 and the stream is of
    // another class.
    return stream.IsAudio() && stream.ClassType() != Stream::eStreamClassAudioAC3 &&
           project.GetZROverview().GetConvertAudioToAC3();
}

void TranscodeSegment(const ZREditor& project, const SegmentEditor& segment, const DVDStream& stream,
                      const Tickler& tickler) {
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    const TranscodeJobKey key{played.GetSFRef(), played.GetStreamID()};
    // Only the stretch that the segment plays is encoded: a segment that starts 20 seconds into
    // its stream and lasts 60 is encoded from 20 to 80, which gives a result of about 60 seconds.
    const double start = segment.GetESRelativeStart();
    const double end = start + segment.GetPGCRelativePlayTime();

    std::vector<Made> made;
    TranscodeJob job;
    try {
        // The folder is recorded before the entry is added, so that the handler can remove
        // whatever had been made by the time of a failure.
        made.push_back({MakeUniqueSubfolder(ZREditorMacros::GetTranscodesDirectory(project),
                                            stream.GetFile().LeafName()),
                        {}});
        const SFEditor result = project.AddSF();
        made.back().sf_name = result.Name();
        TranscodeStream(project, project.GetSF(key.sf_name), stream, key, start, end, {}, result,
                        made.back().folder, tickler, job);
    } catch (...) {
        Remove(project, made);
        throw;
    }

    // The segment is touched only after the encode has succeeded; until then it plays its source,
    // and a failure leaves it so.
    played.SetSFRef(job.result_sf_name);
    played.SetStreamID(job.result_stream_id);
    // The result holds nothing from before the segment's start, so the old offset into the source
    // would skip wanted material.
    segment.SetESRelativeStart(0.0);
    const double duration = OpenStream(project, job.result_sf_name, job.result_stream_id).Duration();
    constexpr double kTimeTolerance = 5e-06;
    // The encoder works in whole frames, so the result can differ a little from what was asked. A
    // difference of 4 microseconds is ignored; a result of 59.98 seconds for a segment of 60
    // shortens the segment to 59.98.
    if (std::abs(segment.GetPGCRelativePlayTime() - duration) > kTimeTolerance)
        segment.SetPGCRelativePlayTime(duration);
    SnapSegmentToStream(segment, project);
    segment.SetStreamClassType(job.result_class_type);
}

/// The film of the program chain's motion video when a build before this one marked it to be encoded again.
std::optional<std::string> FilmMarkedBefore(const ZREditor& project, const PGCEditor& pgc) {
    const SegmentEditor segment = pgc.GetFirstVideoSegment();
    if (!segment.IsValid()) return std::nullopt;
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    const DVDStream stream = OpenStream(project, played.GetSFRef(), played.GetStreamID());
    // A result of a transcode does not count even when it is marked, since its path would name the
    // encode and not the film.
    if (!stream.HasMedia() || !IsForcedToTranscode(project, stream) || IsTranscodeResult(stream))
        return std::nullopt;
    return stream.GetFilePath();
}

// True only on the CD types, for films that are no slideshows and for menus with motion.
bool AlignsFirst(const ZREditor& project, const PGCEditor& pgc) {
    if (project.GetProjectType() == eProjectType::DVD) return false;
    return (pgc.IsMoviePGC() && !pgc.IsSlideshowPGC()) || pgc.IsMotionMenuPGC();
}

}  // namespace

// The order matters. `SelectJobs` settles which jobs are encoded before the preflight looks at
// them, and the preflight runs before the first encode, so that a failure there costs no encoding.
// Entry points are snapped last, when the segments play their final streams, and on every program
// chain, whether or not a segment of it moved.
void PreBuildTranscode(const ZREditor& project, const Tickler& tickler, std::uint32_t min_video_bitrate) {
    TranscodeJobMap jobs = CollectJobs(project, {});
    SelectJobs(project, jobs);
    PreflightTranscode(project, min_video_bitrate, jobs);
    EncodeEntries(project, jobs, tickler);
    UpdateProject(project, jobs);
    SnapEntryPoints(AllPGCs(project));
}

void PreBuildTranscode(const ZREditor& project, const Tickler& tickler, std::uint32_t min_video_bitrate,
                       const Names& sf_names) {
    // An empty list would mean every entry to `CollectJobs`, whereas here it means that there is
    // nothing to do.
    if (sf_names.empty()) return;
    // Must be gathered before `UpdateProject`, after which the segments refer to the results and
    // the names no longer find them.
    const std::vector<PGCEditor> playing = PGCsPlaying(project, sf_names);
    TranscodeJobMap jobs = CollectJobs(project, sf_names);
    SelectJobs(project, jobs);
    PreflightTranscode(project, min_video_bitrate, jobs);
    EncodeEntries(project, jobs, tickler);
    UpdateProject(project, jobs);
    SnapEntryPoints(playing);
}

void ForceTranscodeEntireStreams(const ZREditor& project, const Tickler& tickler, const Names& sf_names) {
    if (sf_names.empty()) return;
    // `SelectJobs` is left out on purpose of the call: every collected job keeps its `encode`
    // flag, also for streams that the disc would accept.
    TranscodeJobMap jobs = CollectListedJobs(project, sf_names);
    PreflightTranscode(project, 0, jobs);
    EncodeEntries(project, jobs, tickler);
    UpdateProject(project, jobs);
}

void PreflightForceTranscodeEntireStreams(const ZREditor& project, const Tickler&,
                                          std::uint32_t min_video_bitrate, const Names& sf_names) {
    if (sf_names.empty()) return;
    // Collects the same jobs as the forced run does and stops after the check, so nothing is
    // encoded and no segment is moved.
    TranscodeJobMap jobs = CollectListedJobs(project, sf_names);
    PreflightTranscode(project, min_video_bitrate, jobs);
}

// The names are those of the sources, not of the transcodes. Every entry's streams are searched
// for an ancestor among them: if stream 1 of entry B was made from stream 2 of A, naming A yields
// a job for B, 1 whose result is A, 2.
void RevertTranscodedStreams(const ZREditor& project, const Names& sf_names) {
    if (sf_names.empty()) return;
    TranscodeJobMap jobs;
    for (const SFEditor& entry : project.GetSFSet().Sessions()) {
        BasicSessionFileMgr media(entry, 0);
        for (std::uint32_t index = 0; index < media.GetStreamCount(); ++index) {
            const DVDStream& stream = media.GetStreamByIndex(index);
            const Stream::AncestorEditor ancestor = stream.GetStreamInfo().GetAncestor();
            const std::string source = ancestor.GetsfReference();
            // A stream without an ancestor was not made by a transcode, so there is nothing to go
            // back to.
            if (source.empty() || std::ranges::find(sf_names, source) == sf_names.end()) continue;
            const auto source_id = static_cast<std::uint32_t>(ancestor.GetstreamID());
            TranscodeJob& job = jobs[{entry.Name(), stream.ID()}];
            job.result_sf_name = source;
            job.result_stream_id = source_id;
            // Opening the source also proves that it still exists. If it does not, this throws
            // while the jobs are being collected, before any segment has changed.
            job.result_class_type = OpenStream(project, source, source_id).ClassType();
            job.still = stream.IsVideo() && !stream.IsMotionVideo();
            job.encode = false;
            job.revert = true;
        }
    }
    // Runs after the loop over the entries has ended, because the update removes the entries that
    // nothing uses any more.
    SnapEntryPoints(UpdateProject(project, jobs));
}

std::vector<std::string> TranscodeStreams(const ZREditor& project, const Tickler& tickler) {
    std::vector<std::string> marked_films;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        // Asked before this program chain is aligned or encoded: `TranscodeSegment` turns the
        // segment to its result, from which the film could no longer be read.
        const std::optional<std::string> marked = FilmMarkedBefore(project, pgc);
        // A film that several titles play is listed once, at the place where it was first met.
        if (marked && std::ranges::find(marked_films, *marked) == marked_films.end())
            marked_films.push_back(*marked);
        // Comes before the segments are examined, so that a mark set by the aligner counts in
        // `SegmentNeedsTranscoding`.
        if (AlignsFirst(project, pgc)) AVAligner::CheckForTranscode(project, pgc);
        for (const TrackEditor& track : pgc.GetTrackArray()) {
            for (const SegmentEditor& segment : SegmentsOf(track)) {
                const StreamRefEditor played = segment.GetSegmentStreamRef();
                const DVDStream stream = OpenStream(project, played.GetSFRef(), played.GetStreamID());
                if (!(stream.IsAudio() || stream.IsVideo()) || !stream.HasMedia()) continue;
                if (stream.IsVideo() && IsSlideshow(pgc)) continue;
                // Each segment gets a result of its own: two segments that play different parts of
                // one stream lead to two encodes, each holding just its part.
                if (SegmentNeedsTranscoding(project, stream))
                    TranscodeSegment(project, segment, stream, tickler);
            }
        }
        // Waits until all tracks of the program chain are done, so that the entry points are
        // fitted to the streams that it ends up playing.
        SnapEntryPointsToStreams(pgc);
    }
    return marked_films;
}

}  // namespace TranscodeUtilities
