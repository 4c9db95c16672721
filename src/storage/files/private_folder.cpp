#include "storage/files/private_folder.h"

#include "core/errors/file_error.h"
#include "platform/file_system.h"
#include "platform/user.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace FileUtilities {

FileSpec UserTempFolder(const std::string& name) {
    return GetTempDirectory().Lookup(name + "-" + std::to_string(platform::UserID()));
}

void EnsurePrivateFolder(const FileSpec& folder) {
    folder.CreateParentDirectories();
    if (platform::EnsurePrivateFolder(folder.FullPath()) != 0) {
        FileError::ThrowFileError(StorageErr::kAccessDenied, folder);
    }
}

FileSpec CreateUniqueFolder(const FileSpec& parent, std::string name) {
    for (;; name = IncrementNumberedName(name)) {
        const FileSpec folder = parent.Lookup(name);
        const StorageStatus status = StatusOfSystemError(platform::CreateFolder(folder.FullPath()));
        if (status == StorageErr::kNameExists) continue;
        ThrowIfFailed(status, parent);
        return folder;
    }
}

}  // namespace FileUtilities
