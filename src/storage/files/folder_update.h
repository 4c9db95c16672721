#pragma once

#include <vector>

#include "storage/files/provisional_files.h"

namespace FileUtilities {

/// Puts several files and folders into a folder of the host, all or none. They are written below a draft,
/// which is deleted in the end. Whatever else the folder holds stays; without `Commit`, a missing folder
/// stays missing.
class FolderUpdate {
public:
    explicit FolderUpdate(const FileSpec& folder);

    /// A folder, empty at first.
    const FileSpec& Draft() const { return draft_; }

    /// Moves `entries`, which lie below the draft, into the folder, each in the place of any namesake.
    void Commit(const std::vector<FileSpec>& entries);

private:
    FileSpec folder_;
    FileSpec draft_;
    FileSpec replaced_;  ///< Where the namesakes wait until all has gone well.
    ProvisionalFiles new_folder_;
    ProvisionalFiles scratch_;
};

}  // namespace FileUtilities
