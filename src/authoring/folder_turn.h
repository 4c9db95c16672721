#pragma once

#include <string>
#include <vector>

#include "platform/folder_locks.h"
#include "storage/files/file_spec.h"

namespace authoring {

class Console;

/// While it lives, the command has its turn at changing what the folders of `paths` hold: finding another
/// run at one of them, it says so on the console and waits for that run to end.
class FolderTurn {
public:
    FolderTurn(const std::vector<std::string>& paths, Console& console);

private:
    platform::FolderLocks locks_;
};

/// The folders in which adding `files` changes a project or session file: that of each file, and that of the
/// file that it links to.
std::vector<std::string> FoldersOfMedia(const std::vector<FileSpec>& files);

}  // namespace authoring
