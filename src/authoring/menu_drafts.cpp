#include "authoring/menu_drafts.h"

#include <string>

#include "model/project/filerefs/file_ref.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "storage/files/file_utilities.h"

namespace cli {
namespace {

/// Points every stream of the project's menus that lies below `from` at the same place below `to`.
void Repoint(const ZREditor& project, const FileSpec& from, const FileSpec& to) {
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
    : project_(project), folder_(ZREditorMacros::LookupMenusDirectory(project)) {
    const FileSpec sources = folder_.Parent();
    sources_.AddIfMissing(sources);
    if (!sources.Exists()) FileUtilities::CreateDirectoryHierarchy(sources.FullPath());
    update_.emplace(folder_);
    override_.emplace(project_, update_->Draft());
}

void MenuDrafts::Commit() {
    const FileSpec draft = update_->Draft();
    override_.reset();
    update_->Commit(draft.GetChildren());
    Repoint(project_, draft, folder_);
    sources_.Keep();
}

}  // namespace cli
