#pragma once

#include <vector>

#include "storage/files/held_draft.h"
#include "storage/files/provisional_files.h"

namespace FileUtilities {

/// Puts several files and folders into a folder of the host, all or none. They are written below a draft
/// beside the folder, which is deleted in the end. Whatever else the folder holds stays; without `Commit`, a
/// missing folder stays missing. The draft of an update that was killed goes with the next update of the
/// folder, which first puts back what that one had replaced.
class FolderUpdate {
public:
    explicit FolderUpdate(const FileSpec& folder);
    /// For files of `folder`, which exists and holds more than the update: the draft lies inside it, as the
    /// hidden draft of `subject`, the file that names the update, and not beside it, where nothing need be
    /// writable.
    FolderUpdate(const FileSpec& folder, const FileSpec& subject);

    /// A folder, empty at first.
    const FileSpec& Draft() const { return draft_; }

    enum class IfExists { Replace, Fail };

    /// Moves `entries`, which lie below the draft, into the folder, each in the place of any namesake. With
    /// `IfExists::Fail`, a namesake, even one that has appeared since the caller looked, fails the commit
    /// as a whole and stays.
    void Commit(const std::vector<FileSpec>& entries, IfExists if_exists = IfExists::Replace);

private:
    FolderUpdate(const FileSpec& folder, const FileSpec& scratch, const FileSpec& subject);

    void CommitAsNewFolder(const std::vector<FileSpec>& entries);

    FileSpec folder_;
    HeldDraft scratch_;
    FileSpec draft_;
    ProvisionalFiles provisional_;  ///< The scratch folder, deleted while it is still held.
};

}  // namespace FileUtilities
