#pragma once

#include <optional>

#include "macros/project/project_folders.h"
#include "model/project/root/zr_editor.h"
#include "storage/files/commit_journal.h"
#include "storage/files/folder_update.h"
#include "storage/files/provisional_files.h"

namespace authoring {

/// While it lives, the files that compiling the project's menus makes go below a draft beside its menus
/// folder. `Commit` puts them into that folder and points the menus at them there, as part of the project's
/// coming save, with which they stay or go (`Project::PrepareToSave`). Without it they go, and a killed run's
/// draft goes with the next one.
class MenuDrafts {
public:
    explicit MenuDrafts(const ZREditor& project);

    void Commit();

private:
    const ZREditor& project_;
    const FileSpec folder_;
    FileUtilities::CommitJournal* const journal_;
    ProvisionalFiles sources_;  ///< The project's source folder, when it is made for the menus.
    std::optional<FileUtilities::FolderUpdate> update_;
    std::optional<ZREditorMacros::MenusDirectoryOverride> override_;
};

}  // namespace authoring
