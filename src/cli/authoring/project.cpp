/*
 * Holds a project open in a tree that the object owns, and writes its file only when asked to
 * save. The constructor either loads an existing file or starts a new DVD project in its place.
 * Paths that creating a project or preparing an import may bring into being are noted in
 * `new_files_`, and a successful save ends by keeping them.
 */
#include "cli/authoring/project.h"

#include "cli/authoring/failure.h"
#include "cli/authoring/input_files.h"
#include "core/errors/file_error.h"
#include "core/util/unicode.h"
#include "macros/import/session_entries.h"
#include "macros/project/project_file.h"
#include "macros/project/project_folders.h"
#include "platform/file_system.h"
#include "project/settings/vol_info_editor.h"

namespace cli {

Project::Project(const FileSpec& file, IfMissing if_missing) : root_(&tree_, {}) {
    Deduva::SetupPrototypes();
    WorkingOn(file, [&] {
        // A symbolic link that leads nowhere does not count as missing, so nothing is created in
        // its place; it goes on to the checks for an existing file.
        const bool missing = !file.Exists() && !platform::IsSymbolicLink(file.FullPath());
        if (missing && if_missing == IfMissing::Create) return Create(file);
        RequireReadable(file);
        ZREditorMacros::OpenZR(tree_, file, {}, {}, {});
    });
}

void Project::Create(const FileSpec& file) {
    if (!file.Parent().IsDirectory()) throw Failure(file, "Its folder does not exist");
    if (file.Parent().IsWriteLocked()) FileError::ThrowFileError(StorageErr::kAccessDenied, file);

    ZREditorMacros::NewZR(tree_, file, {}, {}, {});
    new_files_.AddIfMissing(ZREditorMacros::LookupCacheDirectory(root_));
    ZREditorMacros::InitCache(root_, /*reinitialise=*/true);
    root_.SetProjectType(eProjectType::DVD);
}

void Project::PrepareToImport(const FileSpec& media) {
    RequireReadable(media);
    WorkingOn(media, [&] {
        // An alias is prepared under its own name and its target's, since the session file is
        // located by name.
        for (const FileSpec& name : {media, media.IsAlias() ? media.ResolveAlias() : media}) {
            const FileSpec session_file = LocateSessionFile(name, {}, root_);
            const FileSpec folder = session_file.Parent();
            if (folder.Exists() && !folder.IsDirectory()) {
                throw Failure(folder, "This name is needed for the folder that indexes " + name.LeafName());
            }
            for (const FileSpec& made : {session_file, folder, folder.Parent()})
                new_files_.AddIfMissing(made);
        }
    });
}

void Project::SetDiscName(const std::string& name) const {
    root_.GetVolInfo().SetDiscName_W(unicode::ConvertByteToWide(name));
    root_.GetVolInfo().SetVorodoAutoDiscName(false);
}

void Project::Save() {
    WorkingOn(File(), [&] { ZREditorMacros::SaveZR(root_); });
    // Reached only if the save did not throw, so after a failed one the new files stay
    // provisional.
    new_files_.Keep();
}

}  // namespace cli
