#include "storage/files/private_folder.h"

#include "core/errors/file_error.h"
#include "platform/user.h"
#include "storage/files/file_utilities.h"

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

}  // namespace FileUtilities
