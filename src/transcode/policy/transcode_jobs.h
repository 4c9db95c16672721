#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/media/stream_class.h"
#include "storage/files/file_spec.h"
#include "storage/files/held_draft.h"
#include "storage/files/provisional_files.h"

class ZREditor;

namespace FileUtilities {
class CommitJournal;
}

// The work of a transcode run: one job for each stream of a session-file entry, and what became of it.
namespace TranscodeUtilities {

/// A stream of an entry. All the jobs of one entry lie together in the map.
struct TranscodeJobKey {
    std::string sf_name;
    std::uint32_t stream_id = 0;

    auto operator<=>(const TranscodeJobKey&) const = default;
};

/// A chapter that the transcoded stream must be able to start at.
struct ChapterMark {
    double time = 0;  ///< Seconds into the stream.
    std::u16string name;

    auto operator<=>(const ChapterMark&) const = default;
};

struct TranscodeJob {
    /// The entry that holds the result; for a revert, the entry that the stream was transcoded from.
    std::string result_sf_name;
    std::uint32_t result_stream_id = 0;
    Stream::eStreamClassType result_class_type{};
    std::vector<ChapterMark> chapter_marks;  ///< In order, none twice.
    bool encode = false;                     ///< The stream is to be, or was, encoded.
    bool revert = false;                     ///< The key's stream is to be replaced by the result.
    bool still = false;                      ///< The stream is video, but not motion video.
    /// Of sound: the latest end, in seconds into the stream, of the segments that play it; 0 where none does.
    double played_end = 0;
};

using TranscodeJobMap = std::map<TranscodeJobKey, TranscodeJob>;

/// Where the encode of a job's stream of `duration` seconds ends: at its end, unless it is sound that runs
/// on well past all that its segments play, as a sound whose header gives too low a rate does for hours.
/// Such sound is encoded a little past what is played, which leaves its segments as they were.
double EncodedEnd(const TranscodeJob& job, double duration);

/// Calls `encode_entry` with the jobs of each entry of which some stream is to be encoded, in the map's
/// order, after marking every job of that entry for encoding: an entry is transcoded whole.
void ForEachEncodedEntry(
    TranscodeJobMap& jobs,
    const std::function<void(TranscodeJobMap::iterator first, TranscodeJobMap::iterator last)>& encode_entry);

/// The folder beside the project in which the results of whole-stream runs lie, created when missing.
FileSpec MakeTranscodesFolder(const ZREditor& project);

/// Creates a folder in `parent` named after the file `leaf_name`, with its dots as "_": "movie.mpg" gives
/// movie_mpg, or else the first of movie_001_mpg to movie_998_mpg that does not exist. Throws
/// `StorageErr::kNameExists` for `parent` when all do. A long name is shortened, so that the names of the
/// result files, which add to it, stay within the file system's limit.
FileSpec MakeUniqueSubfolder(const FileSpec& parent, const std::string& leaf_name);

/// A result folder while it is being made, as `MakeUniqueSubfolder` names it: it lies inside a hidden draft
/// in `parent` that this process holds, so that a run that is killed leaves nothing in view, and the next
/// run removes it. Without `Commit` it goes.
class DraftSubfolder {
public:
    DraftSubfolder(const FileSpec& parent, const std::string& leaf_name);

    const FileSpec& Folder() const { return folder_; }
    /// Moves the folder into `parent`, and answers its place there: through `journal`, when the folder is to
    /// stay only with the file that it keeps.
    FileSpec Commit(FileUtilities::CommitJournal* journal);

private:
    FileSpec place_;
    FileUtilities::HeldDraft holder_;
    FileSpec folder_;
    ProvisionalFiles scratch_;  ///< The holder, deleted while it is still held.
};

}  // namespace TranscodeUtilities
