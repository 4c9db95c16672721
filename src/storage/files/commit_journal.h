#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "storage/files/file_spec.h"
#include "storage/files/held_draft.h"
#include "storage/fs/file_channel.h"

namespace FileUtilities {

class FileReplacement;

/// The files and folders that come into view for the new form of one file, such as a project that refers to
/// them, before that file is replaced: they stay with it, all or none. Each is noted in a journal beside the
/// file before it comes, and what it takes the place of is kept in the journal until `Commit`. Without a
/// `Commit` they go again, and what they displaced comes back: when this ends, or, for a run that was
/// killed, when the next journal of the file is made or `Recover` is called. A journal whose file had been
/// replaced when the run was killed is only removed.
class CommitJournal {
public:
    explicit CommitJournal(const FileSpec& subject);
    CommitJournal(const CommitJournal&) = delete;
    CommitJournal& operator=(const CommitJournal&) = delete;
    ~CommitJournal();

    /// Moves `entry` into `place`, keeping whatever lies there until the commit.
    void MoveIntoView(const FileSpec& entry, const FileSpec& place);
    /// For a file that is about to be made at `place`, where nothing lies yet.
    void WillMake(const FileSpec& place);
    /// Replaces the file with the draft, whose writer has flushed it, and keeps everything that came.
    void Commit(FileReplacement& replacement, std::optional<std::int64_t> expected_size);

    /// The journal of `subject` that this process keeps, if any.
    static CommitJournal* Of(const FileSpec& subject);
    /// Undoes what a killed run left in the journal of `subject`, and removes its draft of the file.
    static void Recover(const FileSpec& subject);

private:
    void Append(char kind, bool displaces, const FileSpec& place);

    FileSpec subject_;
    HeldDraft folder_;
    FileChannel log_;
    std::mutex mutex_;  ///< For writers on other threads, such as a cache's.
    std::size_t moves_ = 0;
    bool done_ = false;
};

}  // namespace FileUtilities
