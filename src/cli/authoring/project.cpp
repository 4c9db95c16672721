#include "cli/authoring/project.h"

#include "cli/authoring/failure.h"
#include "core/errors/file_error.h"
#include "core/util/unicode.h"
#include "macros/project/project_file.h"
#include "macros/project/project_folders.h"
#include "project/settings/vol_info_editor.h"

namespace cli {

Project::Project(const FileSpec& file, IfMissing if_missing) : root_(&tree_, {}) {
    Deduva::SetupPrototypes();
    WorkingOn(file, [&] {
        if (file.Exists()) return ZREditorMacros::OpenZR(tree_, file, {}, {}, {});
        if (if_missing == IfMissing::Fail) FileError::ThrowFileError(StorageErr::kFileNotFound, file);
        Create(file);
    });
}

void Project::Create(const FileSpec& file) {
    if (!file.Parent().Exists()) throw Failure(file, "Its folder does not exist");

    root_.SetAuthoringScriptSpec(file);
    new_files_.AddIfMissing(ZREditorMacros::LookupCacheDirectory(root_));
    ZREditorMacros::CreateZR(tree_, file, {}, {}, {});
    new_files_.Add(file);
    root_.SetProjectType(eProjectType::DVD);
}

void Project::SetDiscName(const std::string& name) const {
    root_.GetVolInfo().SetDiscName_W(unicode::ConvertByteToWide(name));
    root_.GetVolInfo().SetVorodoAutoDiscName(false);
}

void Project::Save() {
    WorkingOn(File(), [&] { ZREditorMacros::SaveZR(root_); });
    new_files_.Keep();
}

}  // namespace cli
