#include "storage/files/folder_update.h"

#include <span>
#include <string>

#include "platform/file_system.h"
#include "storage/files/private_folder.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace FileUtilities {
namespace {

struct Move {
    std::string from;
    std::string to;
};

/// False when something could not be moved back.
bool Undo(std::span<const Move> moves) {
    bool undone = true;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (platform::Rename(move->to, move->from) != 0) undone = false;
    }
    return undone;
}

}  // namespace

FolderUpdate::FolderUpdate(const FileSpec& folder) : folder_(folder) {
    if (!folder_.IsDirectory()) {
        folder_.CreateDirectory();
        new_folder_.Add(folder_);
    }
    // Inside the folder and not beside it, since the folder may be where a volume is mounted.
    const FileSpec scratch = CreateUniqueFolder(folder_, ".draft");
    scratch_.Add(scratch);
    draft_ = scratch.Lookup("new");
    draft_.CreateDirectory();
    replaced_ = scratch.Lookup("replaced");
    replaced_.CreateDirectory();
}

void FolderUpdate::Commit(const std::vector<FileSpec>& entries) {
    std::vector<Move> moves;
    for (const FileSpec& entry : entries) {
        const FileSpec place = folder_.Lookup(entry.LeafName());
        if (place.Exists())
            moves.push_back({place.FullPath(), replaced_.Lookup(entry.LeafName()).FullPath()});
        moves.push_back({entry.FullPath(), place.FullPath()});
    }

    for (std::size_t done = 0; done < moves.size(); ++done) {
        const platform::Errno error = platform::Rename(moves[done].from, moves[done].to);
        if (!error) continue;
        // What cannot go back to its place is at least not deleted.
        if (!Undo(std::span(moves).first(done))) scratch_.Keep();
        ThrowIfFailed(StatusOfSystemError(error), folder_);
    }
    new_folder_.Keep();
    platform::SyncToMedium(folder_.FullPath());
}

}  // namespace FileUtilities
