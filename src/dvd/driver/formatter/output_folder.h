#pragma once

#include <set>
#include <string>

class FileSpec;

/// Makes `destination` a folder in which the volume's own folders do not exist yet. It asks before it deletes
/// anything, and throws `msg::kUserCancel` if the user declines.
void PrepareOutputFolder(const FileSpec& destination, const std::string& volume_name,
                         const std::set<std::string>& own_folders);
