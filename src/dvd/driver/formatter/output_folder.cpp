/*
 * Makes room for a build's output in two stages: first the destination itself becomes a folder,
 * then the volume's own folders inside it are removed. Each deletion comes after a question that
 * leaves by throwing if declined.
 */
#include "dvd/driver/formatter/output_folder.h"

#include <vector>

#include "core/errors/build_messages.h"
#include "core/util/path_strings.h"
#include "dvd/plan/volume_plan.h"
#include "feedback/confirm.h"
#include "storage/files/file_utilities.h"

void PrepareOutputFolder(const FileSpec& destination, const std::string& volume_name,
                         const std::set<std::string>& own_folders) {
    if (destination.Exists() && !destination.IsDirectory()) {
        ConfirmOrCancel(msg::kTargetIsNoFolder);
        destination.Delete();
    }
    FileUtilities::CreateDirectoryHierarchy(destination.FullPath());

    const std::string volume = AddPathComponent(destination.FullPath(), MakeVolumeFolderName(volume_name));
    std::vector<FileSpec> earlier;
    for (const std::string& name : own_folders) {
        if (FileSpec folder(AddPathComponent(volume, name)); folder.Exists()) earlier.push_back(folder);
    }
    // The folders are collected before the question, so one answer covers them all and a refusal
    // leaves every one in place.
    if (!earlier.empty()) ConfirmOrCancel(msg::kVideoFolderExists);
    for (const FileSpec& folder : earlier) folder.DeleteFolderAndContents();
}
