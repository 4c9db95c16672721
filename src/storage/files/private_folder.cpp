/*
 * Names and makes folders for temporary files. A path is made from the top down, and its last
 * folder has to pass the platform's check for privacy. When that fails, the error names the
 * nearest folder that is there, since that is where the cause lies.
 */
#include "storage/files/private_folder.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/errors/file_error.h"
#include "core/errors/storage_status.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/user.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace FileUtilities {
namespace {

// A link counts even if `Exists` does not find it, so its name is treated as taken.
bool IsThere(const FileSpec& file) { return file.Exists() || platform::IsSymbolicLink(file.FullPath()); }

/// The cause of a failure to make a folder, as the user reads it.
std::string CauseOf(platform::Errno error) {
    switch (error) {
        case EACCES:
        case EPERM: return StorageStatusText(StorageErr::kAccessDenied);
        case ENOTDIR: return "Not a folder";
        default: return platform::SystemErrorText(error);
    }
}

/// Names the nearest of the folders above `folder` that is there, where it could not be made, and says
/// which folder it was.
[[noreturn]] void ThrowUnmade(const FileSpec& folder, platform::Errno error) {
    // The climb ends at the topmost folder even if that is not there, so that the error has a
    // folder to name.
    FileSpec there = folder.Parent();
    while (there.Valid() && !IsThere(there) && there.Parent().Valid()) there = there.Parent();
    const std::string& path = folder.FullPath();
    const std::string& above = there.FullPath();
    // With "/tmp" there, "/tmp/a/b" gives "a/b". The root already ends in the slash, so no further
    // character is skipped for it. The `min` keeps `substr` from throwing when nothing is left.
    const std::string below =
        path.substr(std::min(path.size(), above.size() + (above.ends_with('/') ? 0 : 1)));
    const bool temporary = folder.FullPath().starts_with(GetTempDirectory().FullPath() + "/");
    throw FileError(StatusOfSystemError(error),
                    CauseOf(error) + ": the temporary folder " + below + " cannot be made in it" +
                        (temporary ? "; TMPDIR names the folder for temporary files" : ""),
                    there);
}

}  // namespace

FileSpec UserTempFolder(const std::string& name) {
    return GetTempDirectory().Lookup(name + "-" + std::to_string(platform::UserID()));
}

void EnsurePrivateFolder(const FileSpec& folder) {
    std::vector<FileSpec> missing;
    // Collected from the nearest upwards, hence made in reverse below: each folder needs its
    // parent first.
    for (FileSpec parent = folder.Parent(); parent.Valid() && !IsThere(parent); parent = parent.Parent())
        missing.push_back(parent);
    for (auto parent = missing.rbegin(); parent != missing.rend(); ++parent) {
        const platform::Errno error = platform::CreateFolder(parent->FullPath());
        // Another process may have made the same parent since the look above, which serves as
        // well.
        if (error != 0 && error != EEXIST) ThrowUnmade(folder, error);
    }
    const platform::Errno error = platform::EnsurePrivateFolder(folder.FullPath());
    if (error == 0) return;
    // A folder that is there but was refused gets an error of its own, naming the folder itself.
    if (!IsThere(folder)) ThrowUnmade(folder, error);
    // Another user could read or change what this one keeps there.
    throw FileError(StorageErr::kAccessDenied, "It is to be a folder of this user's own, and is not", folder);
}

FileSpec CreateUniqueFolder(const FileSpec& parent, std::string name) {
    for (;; name = IncrementNumberedName(name)) {
        const FileSpec folder = parent.Lookup(name);
        const StorageStatus status = StatusOfSystemError(platform::CreateFolder(folder.FullPath()));
        // Creating is the test, so a name that is taken only leads to the next one, as "x" to
        // "x_1". Other failures end the loop.
        if (status == StorageErr::kNameExists) continue;
        ThrowIfFailed(status, parent);
        return folder;
    }
}

}  // namespace FileUtilities
