#include "macros/import/session_entries.h"

#include "core/editors/editor_algorithms.h"
#include "core/errors/file_error.h"
#include "core/util/path_strings.h"
#include "macros/project/project_folders.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"

namespace {

// A session is named after the whole name of its media, so that "t.wav" and "t.flac" of one folder have one
// each. Projects made before name sessions after the base name alone, and keep finding them by their entries.
FileSpec SessionFileIn(const FileSpec& folder, const FileSpec& media) {
    return folder.Lookup(AppendToName(media.LeafName(), FileSuffix::kSessionFile));
}

FileSpec SessionFileBelow(const FileSpec& folder, const FileSpec& media) {
    return SessionFileIn(folder.Lookup(AppendToName(media.LeafName(), FileSuffix::kSessionFolder)), media);
}

/// Whether the entry's session can be opened. Looking for its file also updates the path stored for it.
bool HasSession(const ZREditor& project, const SFEditor& entry) {
    const FileRef session_file = entry.GetSessionFile().FindSessionFileRef();
    return session_file.Empty() ||
           session_file.Exists(project.GetAuthoringScriptSpec(), FileRef::kUnattended);
}

SFEditor FindSFOfSessionFile(const ZREditor& project, const FileSpec& session_file) {
    // The search goes by stored paths, which are out of date in a project that has moved.
    for (const SFEditor& entry : project.GetSFSet().Sessions()) HasSession(project, entry);
    return project.FindSFBySessionFileSpec(session_file);
}

SFEditor AddSFOfSessionFile(const ZREditor& project, const FileSpec& session_file) {
    const SFEditor entry = project.GetSF(project.AddSFForSessionFile(session_file));
    try {
        // Opening the session fills the project's copy of it.
        const BasicSessionFileMgr opened(entry, 0);
    } catch (...) {
        RemoveSFEntry(entry);
        throw;
    }
    return entry;
}

bool WasReadFrom(const Stream::StreamFileEditor& stream, const FileSpec& base, const FileSpec& media) {
    const auto part = FirstIf(stream.FindSystemStreamParts(), [&](const Stream::SystemStreamPartEditor& any) {
        return any.GetFile().Resolve(base, FileRef::kUnattended | FileRef::kQuiet).IsSameFileAs(media);
    });
    if (!part.IsValid() || part.GetTo() > static_cast<std::uint64_t>(media.FileSize())) return false;

    // A stream records the date of its first file only.
    const std::uint32_t date = part.Index() == 0 ? stream.GetStreamInfo().GetAssetModDate() : 0;
    return date == 0 || date == static_cast<std::uint32_t>(media.ModifiedDate());
}

}  // namespace

FileSpec SessionFileBeside(const FileSpec& media) { return SessionFileBelow(media.Parent(), media); }

FileSpec LocateSessionFile(const FileSpec& media, const FileSpec& session_folder, const ZREditor& project) {
    if (session_folder.Valid()) return SessionFileIn(session_folder, media);

    const FileSpec beside_media = SessionFileBeside(media);
    if (beside_media.Exists() || !(media.Parent().IsWriteLocked() || media.IsWriteLocked()))
        return beside_media;

    const FileSpec with_project =
        SessionFileBelow(ZREditorMacros::GetSourceDirectory(project.GetProjectFolder()), media);
    if (with_project.Exists() || !project.IsWriteLocked()) return with_project;

    const FileSpec in_working_folder = SessionFileBelow(ZREditorMacros::GetSourceDirectory(project), media);
    if (in_working_folder.Exists() && in_working_folder.IsWriteLocked()) {
        FileError::ThrowWithText(ZREditorMacros::ErrorWriteLocked, in_working_folder);
    }
    return in_working_folder;
}

SFEditor FindOrAddSFForSessionFile(const ZREditor& project, const FileSpec& session_file) {
    const SFEditor entry = FindSFOfSessionFile(project, session_file);
    return entry.IsValid() ? entry : AddSFOfSessionFile(project, session_file);
}

ImportTarget FindOrCreateSFForMedia(const ZREditor& project, const FileSpec& media,
                                    const FileSpec& session_file) {
    if (session_file.Exists()) {
        if (const SFEditor entry = FindSFOfSessionFile(project, session_file); entry.IsValid()) {
            return {session_file, entry};
        }
        return {session_file, AddSFOfSessionFile(project, session_file), true};
    }

    // An entry whose session has no file of its own, or one in a place that a project made before chose.
    const SFEditor namesake = project.FindSFByFileName(media);
    if (namesake.IsValid() && HasSession(project, namesake)) return {session_file, namesake};

    const SFEditor entry = project.AddSF();
    entry.SetSFType(SFType::Media);
    return {session_file, entry, true};
}

void RemoveSFEntry(const SFEditor& entry) {
    RemoveSessionFileFromCache(entry);
    entry.GetParentZR().RemoveSessionFile(entry.Name());
}

std::vector<std::uint32_t> FindStreamsOfMedia(const SFEditor& entry, const FileSpec& media) {
    const BasicSessionFileMgr manager(entry, 0);
    const Stream::SessionFileEditor session = manager.GetSession().GetSessionFile();
    const FileSpec base = session.GetSessionFileSpec();

    std::vector<std::uint32_t> indexes;
    for (const Stream::StreamFileEditor& stream : session.FindStreamFileArray()) {
        if (WasReadFrom(stream, base, media)) indexes.push_back(stream.Index());
    }
    return indexes;
}
