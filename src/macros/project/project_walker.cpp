/*
 * Walks from the project file through its sessions and streams to each file reference, and hands
 * each to `DoIt`, which gathers or re-points it. A session with a file of its own can be walked
 * twice: as stored in that file, and then as the copy that the project keeps. The base differs
 * between the two, being the session file for the first and the project file for the second.
 * Sessions are written, dates taken over and streams marked offline only when `UpdatesProject`
 * says so.
 */
#include "macros/project/project_walker.h"

#include "core/tree/av_tree.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/mpeg/mpv_nav_containers_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/session_file_io.h"

using Stream::SessionFileEditor;
using Stream::StreamFileEditor;

namespace ZREditorMacros {
namespace {

/// Where a reference leads, which may be a place that nothing has been copied to yet.
FileSpec Destination(const FileRef& reference) { return FileSpec(reference.GetFullPathName()); }

std::uint32_t DateOf(const FileSpec& file) { return static_cast<std::uint32_t>(file.ModifiedDate()); }

// Writing an equal value would count as a change, and so have the session written again.
void StampDate(const auto& owner, const FileSpec& media) {
    if (owner.GetAssetModDate() != DateOf(media)) owner.SetAssetModDate(DateOf(media));
}

/// The references of its streams are already relative to `file`, so `DVDSession::SaveAs` would rebase them
/// twice.
void WriteSession(const SessionFileEditor& session, const FileSpec& file) {
    const FileRef own_location = session.GetSessionFileRef();
    own_location.SetBase(file);
    own_location.SetFile(file, file);
    // Nothing may have been copied there yet, so the folders may be lacking.
    file.CreateParentDirectories();
    WriteSessionTree(*session.Node(), file);
}

}  // namespace

void ZRMoverBase::ProcessZR(const ZREditor& project, bool include_media) {
    const FileSpec project_file = project.GetAuthoringScriptSpec();
    // The project file is passed to `DoIt` through a temporary reference in a tree of its own, so
    // it is handled like the other files. Afterwards that reference tells where the project now
    // lies.
    AVTree scratch;
    const FileRef reference(&scratch, project_file, FileSpec());
    DoIt(reference, FileSpec());
    if (!include_media) return;

    for (const SFEditor& entry : project.GetSFSet()) {
        // Dropped before the references change, so that no session from before the walk stays in
        // the cache.
        RemoveSessionFileFromCache(entry);
        ProcessEntry(entry, project_file, Destination(reference));
    }
}

void ZRMoverBase::ProcessEntry(const SFEditor& entry, const FileSpec& project_file,
                               const FileSpec& new_project_file) {
    // Not through the project's cache, which would keep a session that was re-pointed.
    const DVDSession session(entry);
    if (session.IsMissing()) return;

    const SessionFileEditor project_copy = entry.GetSessionFile();
    // Without a session file the streams are held by the project alone, so they are relative to
    // the project file and there is no session to write.
    if (!project_copy.HasSessionFileRef()) {
        ProcessStreams(project_copy, project_file);
        if (new_project_file != project_file) project_copy.SetRelativeSpec(new_project_file);
        return;
    }

    const SessionFileEditor stored = session.GetSessionFile();
    // The old place, taken before `DoIt` re-points the reference, because the stored streams are
    // still relative to it.
    const FileSpec session_file = session.GetSessionFileSpec();
    const FileRef reference = project_copy.GetSessionFileRef();
    DoIt(reference, project_file);
    ProcessStreams(stored, session_file);
    if (!UpdatesProject()) return;

    const FileSpec destination = Destination(reference);
    // A session that moves is written even if it is unchanged or write-locked. One that stays is
    // written only if it was changed and is not locked.
    const bool needs_writing =
        destination != session_file || (stored.Node()->IsModified() && !session.IsWriteLocked());
    if (needs_writing) {
        WriteSession(stored, destination);
        // Read after the writing, so that the entry carries the date of the file just written.
        project_copy.SetSessionFileModDate(DateOf(destination));
    }
    ProcessStreams(project_copy, project_file);
    project_copy.SetRelativeSpec(destination);
}

void ZRMoverBase::ProcessStreams(const SessionFileEditor& session, const FileSpec& base) {
    for (const StreamFileEditor& stream : session.FindStreamFileArray()) {
        const auto index = stream.FindMPVNavContainers();
        // A stream without nav containers puts an empty reference in the list, which is passed
        // over below.
        for (const FileRef& data_file : {stream.FindThumbFile(), stream.FindMPEGAudioNavDataFile(),
                                         index.IsValid() ? index.FindParamDataFile() : FileRef()}) {
            if (!data_file.Empty()) DoIt(data_file, base);
        }
        ProcessMedia(stream, base);
    }
}

void ZRMoverBase::ProcessMedia(const StreamFileEditor& stream, const FileSpec& base) {
    for (const Stream::SystemStreamPartEditor& part : stream.FindSystemStreamParts()) {
        const FileRef reference = part.FindFile();
        if (reference.Empty()) continue;
        // Visited on every walk, while what follows stores results and so is only for walks that
        // update the project.
        const FileSpec media = DoIt(reference, base);
        if (!UpdatesProject()) continue;

        if (media.Valid()) {
            StampDate(part, media);
            // A stream is checked against the date of its first file.
            if (part.Index() == 0) StampDate(stream.GetStreamInfo(), media);
        } else if (stream.IsMotionVideo() || stream.IsStillVideo() || stream.IsAudio()) {
            // One part that is not found is enough to mark the whole stream.
            stream.GetStreamInfo().SetOffline(true);
        }
    }
}

FileSpec ZRMoverBase::Find(const FileRef& reference, const FileSpec& base) {
    return reference.Exists(base, FileRef::kUnattended) ? reference.Resolve(FileRef::kUnattended, nullptr)
                                                        : FileSpec();
}

FileSpec ZRCollector::DoIt(const FileRef& reference, const FileSpec& base) {
    FileSpec file = Find(reference, base);
    // A set, so a file that several streams share is listed once.
    if (file.Valid()) paths_.insert(file.FullPath());
    return file;
}

}  // namespace ZREditorMacros
