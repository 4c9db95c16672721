/*
 * Sends the files of compiled menus to a draft folder, and on `Commit` has the journal move them
 * into the menus folder. The constructor sees to the parent folder, opens the draft and then
 * overrides the menus directory with it. `Commit` undoes the override, hands over the files and
 * last rewrites the menus' file references, which until then name the draft.
 */
#include "authoring/menu_drafts.h"

#include <string>

#include "core/errors/qk_x.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "storage/files/file_utilities.h"

namespace authoring {
namespace {

/// Points every stream of the project's menus that lies below `from` at the same place below `to`.
void Repoint(const ZREditor& project, const FileSpec& from, const FileSpec& to) {
    // The slash keeps a neighbour out: with `from` at /p/new, /p/new/a/b.mpg matches and gives
    // a/b.mpg, while /p/newer/b.mpg does not.
    const std::string prefix = from.FullPath() + "/";
    for (const SFEditor& entry : project.GetSFSet()) {
        if (!entry.GetIsMenu()) continue;
        for (const Stream::StreamFileEditor& stream : entry.GetSessionFile().FindStreamFileArray()) {
            for (const auto& part : stream.FindSystemStreamParts()) {
                const FileRef file = part.GetFile();
                const std::string path = file.GetFullPathName();
                if (!path.starts_with(prefix)) continue;
                file.SetFile(to.Lookup(path.substr(prefix.size())), project.GetAuthoringScriptSpec());
            }
        }
    }
}

}  // namespace

MenuDrafts::MenuDrafts(const ZREditor& project)
    : project_(project),
      folder_(ZREditorMacros::LookupMenusDirectory(project)),
      journal_(FileUtilities::CommitJournal::Of(project.GetAuthoringScriptSpec())) {
    const FileSpec sources = folder_.Parent();
    if (!sources.Exists()) {
        // Recorded before the folder is made, with the journal where the project has one, or else
        // with `sources_`.
        journal_ ? journal_->WillMake(sources) : sources_.Add(sources);
        FileUtilities::CreateDirectoryHierarchy(sources.FullPath());
    }
    update_.emplace(folder_);
    override_.emplace(project_, update_->Draft());
}

void MenuDrafts::Commit() {
    if (!journal_) QK_X::ThrowQKErr(QK_X::kAssertionCode, "Menus are kept only with their project");
    const FileSpec draft = update_->Draft();
    override_.reset();
    // A folder that is not there yet appears whole.
    if (!folder_.Exists()) {
        journal_->MoveIntoView(draft, folder_);
    } else {
        // Into a folder already there the entries go one by one, each under its own name.
        for (const FileSpec& entry : draft.GetChildren())
            journal_->MoveIntoView(entry, folder_.Lookup(entry.LeafName()));
    }
    Repoint(project_, draft, folder_);
}

}  // namespace authoring
