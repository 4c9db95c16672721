#include "authoring/temporary_working_folder.h"

#include "macros/project/project_folders.h"

namespace authoring {
namespace {

FileUtilities::HeldDraft HeldFolderIn(const ZREditor& project, const std::string& name) {
    const FileSpec builds = ZREditorMacros::GetTempBuildsDirectory(project);
    // All runs of the user share that folder. Unlocked folders named "build" may belong to running builds
    // of earlier versions, and are none of ours to remove.
    return FileUtilities::HeldDraft(builds.Lookup(name), platform::FileKind::Folder, builds);
}

}  // namespace

HeldTemporaryFolder::HeldTemporaryFolder(const ZREditor& project, const std::string& name)
    : folder_(HeldFolderIn(project, name)) {
    scratch_.Add(folder_.Spec());
}

TemporaryWorkingFolder::TemporaryWorkingFolder(const ZREditor& project)
    : project_(project), own_(project.GetWorkingDirectory()), folder_(project, "work") {
    project_.SetWorkingDirectory(folder_.Spec());
}

TemporaryWorkingFolder::~TemporaryWorkingFolder() { project_.SetWorkingDirectory(own_); }

}  // namespace authoring
