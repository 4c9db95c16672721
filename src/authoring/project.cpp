/*
 * Opens or creates a project and keeps account of the files made around it until it is saved.
 * Files and folders that a step is about to make are noted beforehand, in the commit journal or
 * among the provisional files, so the prepare methods must run before the work they announce.
 * Saving writes the project first, and only then keeps the new files and commits the held session
 * changes.
 */
#include "authoring/project.h"

#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "core/errors/file_error.h"
#include "core/util/unicode.h"
#include "macros/import/recorded_tv.h"
#include "macros/import/session_entries.h"
#include "macros/project/project_folders.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_folder_names.h"
#include "model/project/settings/vol_info_editor.h"
#include "platform/file_system.h"
#include "storage/files/private_folder.h"
#include "upgrade/project_file.h"

namespace authoring {

const char* TypeName(eProjectType type) {
    switch (type) {
        case eProjectType::SVCD: return "a Super Video CD";
        case eProjectType::VCD: return "a Video CD";
        default: return "a DVD-Video";
    }
}

bool IsCDProject(const ZREditor& project) {
    return project.GetProjectType() == eProjectType::VCD || project.GetProjectType() == eProjectType::SVCD;
}

Project::Project(const FileSpec& file, IfMissing if_missing, std::optional<eProjectType> type,
                 Changes changes)
    : root_(&tree_, {}) {
    Deduva::SetupPrototypes();
    // Comes before the project is opened, because opening can already change session files.
    if (changes == Changes::Dropped)
        session_writes_.KeepDraftsAway(FileUtilities::DefaultProjectTempFolder());
    WorkingOn(file, [&] {
        // Recovery can remove files that a killed run left, so it runs before the test of whether
        // the project exists.
        FileUtilities::CommitJournal::Recover(file);
        // A link whose target is gone does not count as missing, so no new project is created in
        // its place.
        const bool missing = !file.Exists() && !platform::IsSymbolicLink(file.FullPath());
        if (missing && if_missing == IfMissing::Create) return Create(file, type.value_or(eProjectType::DVD));
        RequireReadable(file);
        ZREditorMacros::OpenZR(tree_, file, {}, {}, {});
        if (type && *type != root_.GetProjectType())
            throw Failure(file, std::string("The project is ") + TypeName(root_.GetProjectType()) +
                                    " project; its type cannot change");
    });
}

void Project::Create(const FileSpec& file, eProjectType type) {
    if (!file.Parent().IsDirectory()) throw Failure(file, "Its folder does not exist");
    if (file.Parent().IsWriteLocked()) FileError::ThrowFileError(StorageErr::kAccessDenied, file);

    ZREditorMacros::NewZR(tree_, file, {}, {}, {});
    // A new project is made to be saved.
    journal_.emplace(file);
    // The cache folder is entered in the journal before `InitCache` makes it, and only if it is
    // not there yet; an existing one is not the project's to take back.
    if (const FileSpec cache = ZREditorMacros::LookupCacheDirectory(root_); !cache.Exists())
        journal_->WillMake(cache);
    ZREditorMacros::InitCache(root_, /*reinitialise=*/true);
    root_.SetProjectType(type);
}

void Project::PrepareToImport(const FileSpec& media) {
    RequireReadable(media);
    WorkingOn(media, [&] {
        // For an alias, both its own name and its target's are prepared, as each may lead to a
        // different session file.
        for (const FileSpec& name : {media, media.IsAlias() ? media.ResolveAlias() : media}) {
            const FileSpec session_file = LocateSessionFile(name, {}, root_);
            const FileSpec folder = session_file.Parent();
            if (folder.Exists() && !folder.IsDirectory()) {
                throw Failure(folder, "This name is needed for the folder that indexes " + name.LeafName());
            }
            // The index would be written wherever the link leads.
            if (platform::IsSymbolicLink(folder.FullPath())) {
                throw Failure(folder, "It is a link; the folder that indexes " + name.LeafName() +
                                          " must be a folder of its own");
            }
            // Only what is missing at this moment is noted, so an index or folder that was there
            // before is not counted as new.
            for (const FileSpec& made : {session_file, folder, folder.Parent()})
                new_files_.AddIfMissing(made);
        }
        if (IsRecordedTV(media)) {
            for (const FileSpec& made : RecordedTVFiles(root_, media)) new_files_.AddIfMissing(made);
        }
    });
}

void Project::PrepareToSave() {
    // A journal that is already open, as in a new project, is kept with what it has noted.
    if (!journal_) WorkingOn(File(), [&] { journal_.emplace(File()); });
}

void Project::PrepareToTranscode() {
    const FileSpec sources = ZREditorMacros::LookupSourceDirectory(root_);
    // The outer folder comes first, then the one inside it.
    for (const FileSpec& folder : {sources, sources.Lookup(project_folder::kTranscodes)}) {
        if (folder.Exists()) continue;
        if (journal_) {
            journal_->WillMake(folder);
        } else {
            new_files_.Add(folder);
        }
    }
}

void Project::SetDiscName(const std::string& name) const {
    root_.GetVolInfo().SetDiscName_W(unicode::ConvertByteToWide(name));
    root_.GetVolInfo().SetVorodoAutoDiscName(false);
}

void Project::RequirePlayableTitles() const {
    WorkingOn(File(), [&] { project_check::RequirePlayableTitles(root_); });
}

// If writing the project throws, the new files are not kept and the session changes stay
// uncommitted. If the commit throws, the project is already written and its new files are kept.
void Project::Save() {
    WorkingOn(File(), [&] { ZREditorMacros::SaveZR(root_); });
    new_files_.Keep();
    SaveSessions();
}

void Project::SaveSessions() {
    WorkingOn(File(), [&] { session_writes_.Commit(); });
}

}  // namespace authoring
