#pragma once

#include <string>

#include "storage/files/file_spec.h"

// All users share the system's temporary folder, so any of them could have taken a name that can be foreseen.
namespace FileUtilities {

/// This user's own form of `name` in the system's temporary folder. It is not created.
FileSpec UserTempFolder(const std::string& name);

/// Where projects keep temporary files unless the host says otherwise. It is not created.
inline FileSpec DefaultProjectTempFolder() { return UserTempFolder("Dided"); }

/// Makes sure that the folder exists, is no link, and is this user's alone.
void EnsurePrivateFolder(const FileSpec& folder);

/// Makes a folder of that name or a numbered form of it, such that no two processes ever get the same one.
FileSpec CreateUniqueFolder(const FileSpec& parent, std::string name);

}  // namespace FileUtilities
