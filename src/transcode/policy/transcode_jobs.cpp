#include "transcode/policy/transcode_jobs.h"

#include <algorithm>

#include "core/errors/file_error.h"
#include "core/errors/storage_status.h"
#include "core/util/path_strings.h"
#include "core/util/string_printf.h"
#include "core/util/unicode.h"
#include "model/project/root/project_folder_names.h"
#include "model/project/root/zr_editor.h"
#include "platform/file_system.h"
#include "storage/files/commit_journal.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace TranscodeUtilities {

void ForEachEncodedEntry(TranscodeJobMap& jobs,
                         const std::function<void(TranscodeJobMap::iterator first,
                                                  TranscodeJobMap::iterator last)>& encode_entry) {
    for (auto first = jobs.begin(); first != jobs.end();) {
        const std::string& name = first->first.sf_name;
        const auto last =
            std::find_if(first, jobs.end(), [&](const auto& job) { return job.first.sf_name != name; });
        const bool is_selected = std::any_of(first, last, [](const auto& job) { return job.second.encode; });
        if (is_selected) {
            std::for_each(first, last, [](auto& job) { job.second.encode = true; });
            encode_entry(first, last);
        }
        first = last;
    }
}

double EncodedEnd(const TranscodeJob& job, double duration) {
    // Beyond the played end, what a segment may yet need when its video is encoded again and the sound is
    // fitted to that anew, and the last sample of the lowest rate, 1 Hz, which a conversion of its rate
    // does not reach past.
    constexpr double kBeyondPlayed = 2.0;
    if (job.played_end <= 0 || duration <= job.played_end + kBeyondPlayed) return duration;
    return job.played_end + kBeyondPlayed;
}

FileSpec MakeTranscodesFolder(const ZREditor& project) {
    const FileSpec folder =
        project.GetWorkingDirectory().Lookup(project_folder::kSources).Lookup(project_folder::kTranscodes);
    if (!folder.Exists()) FileUtilities::CreateDirectoryHierarchy(folder.FullPath());
    return folder;
}

namespace {

// The files of a result folder are named after it, with at most this much more: "_", a stream's number of
// up to ten digits and ".mpeg". The folder's name is shortened, so that theirs stay within 255 bytes.
constexpr std::size_t kLongestResultName = 255 - 16;

/// `stem` and `tail`, the stem cut as far as needed to keep the whole within `kLongestResultName`, and the
/// tail too when the stem alone cannot be cut far enough.
std::string Shortened(const std::string& stem, const std::string& tail) {
    if (stem.size() + tail.size() <= kLongestResultName) return stem + tail;
    if (tail.size() < kLongestResultName) {
        return std::string(unicode::FirstBytes(stem, kLongestResultName - tail.size())) + tail;
    }
    return std::string(unicode::FirstBytes(stem + tail, kLongestResultName));
}

/// The first of the names of `MakeUniqueSubfolder` for which `take` answers true.
FileSpec FirstFreeSubfolder(const FileSpec& parent, const std::string& leaf_name,
                            const std::function<bool(const FileSpec&)>& take) {
    constexpr std::int32_t kLastNumber = 998;
    const std::string base = GetBaseName(leaf_name);
    const std::string extension = GetExtension(leaf_name);
    for (std::int32_t number = 0; number <= kLastNumber; ++number) {
        const std::string tail =
            (number == 0 ? "" : StringPrintf("_%03d", number)) + (extension.empty() ? "" : "." + extension);
        const FileSpec folder = parent.Lookup(MakeSafeFileName(Shortened(base, tail)));
        if (!folder.Exists() && take(folder)) return folder;
    }
    FileError::ThrowFileError(StorageErr::kNameExists, parent);
}

}  // namespace

FileSpec MakeUniqueSubfolder(const FileSpec& parent, const std::string& leaf_name) {
    return FirstFreeSubfolder(parent, leaf_name, [](const FileSpec& folder) {
        folder.CreateDirectory();
        return true;
    });
}

DraftSubfolder::DraftSubfolder(const FileSpec& parent, const std::string& leaf_name)
    : place_(FirstFreeSubfolder(parent, leaf_name, [](const FileSpec&) { return true; })),
      holder_(FileUtilities::DraftPlace(parent, place_), platform::FileKind::Folder, place_) {
    scratch_.Add(holder_.Spec());
    folder_ = holder_.Spec().Lookup(place_.LeafName());
    folder_.CreateDirectory();
}

FileSpec DraftSubfolder::Commit(FileUtilities::CommitJournal* journal) {
    if (journal) {
        journal->MoveIntoView(folder_, place_);
        return place_;
    }
    ThrowIfFailed(StatusOfSystemError(platform::Rename(folder_.FullPath(), place_.FullPath())), place_);
    platform::SyncToMedium(place_.RootPath());
    return place_;
}

}  // namespace TranscodeUtilities
