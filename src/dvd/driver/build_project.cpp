#include "dvd/driver/build_project.h"

#include "model/image/image_source.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/settings/vol_info_editor.h"
#include "sessions/session_file_mgr_cache.h"
#include "storage/files/private_folder.h"
#include "upgrade/project_file.h"

std::unique_ptr<BuildProject> BuildProject::Load(const Image::FileDescriptor& slot) {
    if (slot.GetFile().Empty()) return std::make_unique<BuildProject>(slot.RootAs<ZREditor>());
    return std::make_unique<BuildProject>(slot.GetFile(FileSpec()));
}

BuildProject::BuildProject(const ZREditor& original) : original_(original) {
    CopyFrom(*original.Tree());
    project_.SetAuthoringScriptSpec(original.GetAuthoringScriptSpec());
    project_.SetWorkingDirectory(original.GetWorkingDirectory());
    project_.SetTempDirectory(original.GetTempDirectory());
    SessionFileMgrCache::ShareOpenSessions(original, project_);
}

BuildProject::BuildProject(const FileSpec& file) {
    CopyFrom(ZREditorMacros::ReadProject(file)->AsTree());
    project_.SetAuthoringScriptSpec(file);
    if (!project_.IsWriteLocked()) {
        // The build gives its copy another file name, and the working folder must not follow that.
        project_.SetWorkingDirectory(project_.GetProjectFolder());
        return;
    }

    // Every user shares the system's temporary folder, so the working folder goes into this user's own.
    const FileSpec parent = FileUtilities::DefaultProjectTempFolder();
    FileUtilities::EnsurePrivateFolder(parent);
    const FileSpec folder = FileUtilities::CreateUniqueFolder(parent, file.BaseName());
    scratch_.Add(folder);
    project_.SetWorkingDirectory(folder);
}

void BuildProject::CopyFrom(const AVTree& tree) const {
    project_.CopyContents(&tree);
    project_.UseStaticStorage(AVTreeNode::kRecursiveStorage | AVTreeNode::kLenientStorage);
    // Only the index is dropped: the cache's files belong to the user's project.
    project_.GetProjectCache().Clear();
}

void BuildProject::RecordLayout(std::uint64_t first_layer_size, std::uint32_t sector_size) const {
    for (const ZREditor& project : {project_, original_}) {
        if (!project.IsValid()) continue;
        project.GetVolInfo().SetLayer1StartByte(first_layer_size);
        project.GetVolInfo().SetSectorSize(sector_size);
    }
}
