/*
 * Works out which folders a set of media files touches, and holds locks on given folders while a
 * `FolderTurn` lives.
 */
#include "authoring/folder_turn.h"

#include "authoring/console.h"
#include "platform/file_system.h"

namespace authoring {

FolderTurn::FolderTurn(const std::vector<std::string>& paths, Console& console)
    : locks_(paths, [&console] { console.SetStatus("Waiting for another deduva to finish"); }) {}

// Folders may repeat, as for two files side by side; a link that cannot be resolved gives just its
// own.
std::vector<std::string> FoldersOfMedia(const std::vector<FileSpec>& files) {
    std::vector<std::string> folders;
    for (const FileSpec& file : files) {
        folders.push_back(file.RootPath());
        const auto [error, target] = platform::RealPath(file.FullPath());
        if (!error) folders.push_back(FileSpec(target).RootPath());
    }
    return folders;
}

}  // namespace authoring
