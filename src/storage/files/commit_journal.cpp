#include "storage/files/commit_journal.h"

#include <algorithm>
#include <string_view>

#include "core/errors/file_error.h"
#include "core/errors/qk_x.h"
#include "core/os/cancel_request.h"
#include "platform/file_system.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace FileUtilities {
namespace {

using platform::FileKind;

// The journal's folder holds these.
constexpr char kLog[] = "log";
constexpr char kDisplaced[] =
    "displaced";  // what the entries took the place of, by the number of their record

// A record of the log is its kind, whether its place had a namesake, and the place's path, ended by a zero
// byte. A record is written whole before what it notes is done, so a record cut short by a kill notes
// nothing that was done.
constexpr char kMoved = 'M';
constexpr char kMade = 'N';
// The draft that is about to replace the file: while it is still there, the file was not replaced.
constexpr char kSealed = 'S';

struct Record {
    char kind = kMade;
    bool displaces = false;
    std::string path;
};

FileSpec JournalPlace(const FileSpec& subject) {
    // Only the draft's name is made of the journal's, which may be longer than a name can be.
    return DraftPlace(subject.Parent(), subject.LeafName() + ".journal");
}

bool IsThere(const std::string& path) {
    return platform::GetFileInfo(path).error == 0 || platform::IsSymbolicLink(path);
}

void RemoveEntry(const FileSpec& entry) {
    if (platform::IsSymbolicLink(entry.FullPath()) || !entry.IsDirectory()) return entry.Delete();
    entry.DeleteFolderAndContents();
}

std::vector<Record> ReadLog(const FileSpec& log) {
    std::vector<Record> records;
    if (!log.Exists()) return records;
    const std::vector<std::uint8_t> bytes = GetBinaryFileData(log);
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
        if (end < 3) continue;
        records.push_back(
            {.kind = rest[0], .displaces = rest[1] == '1', .path = std::string(rest.substr(2, end - 2))});
    }
    return records;
}

bool WasSealedAndReplaced(const std::vector<Record>& records) {
    return std::ranges::any_of(
        records, [](const Record& record) { return record.kind == kSealed && !IsThere(record.path); });
}

/// Puts back what the records of `folder` displaced, newest first, and takes out what they brought. Throws
/// when something could not be moved back, so that the journal stays for another time.
void RollBackRecords(const FileSpec& folder, const std::vector<Record>& records) {
    for (std::size_t i = records.size(); i-- > 0;) {
        const Record& record = records[i];
        if (record.kind == kSealed) continue;
        const FileSpec place(record.path);
        const FileSpec displaced = folder.Lookup(kDisplaced).Lookup(std::to_string(i));
        // A namesake that is not in the journal yet had not been moved, and is the file's own.
        if (record.displaces && !IsThere(displaced.FullPath())) continue;
        if (IsThere(place.FullPath())) RemoveEntry(place);
        if (record.displaces) {
            ThrowIfFailed(StatusOfSystemError(platform::Rename(displaced.FullPath(), place.FullPath())),
                          place);
        }
    }
}

/// A killed run may have replaced the file after all; one that is alive knows.
void RecoverStale(const FileSpec& stale) {
    const std::vector<Record> records = ReadLog(stale.Lookup(kLog));
    if (!WasSealedAndReplaced(records)) RollBackRecords(stale, records);
}

std::mutex g_journals_mutex;
std::vector<CommitJournal*> g_journals;

}  // namespace

CommitJournal::CommitJournal(const FileSpec& subject)
    : subject_(subject), folder_(JournalPlace(subject), FileKind::Folder, subject, RecoverStale) {
    folder_.Spec().Lookup(kDisplaced).CreateDirectory();
    const FileSpec log = folder_.Spec().Lookup(kLog);
    log.CreateFile();
    log_ = log.OpenFileChannel(OpenMode::kRead | OpenMode::kWrite);
    const std::lock_guard lock(g_journals_mutex);
    g_journals.push_back(this);
}

CommitJournal::~CommitJournal() {
    {
        const std::lock_guard lock(g_journals_mutex);
        std::erase(g_journals, this);
    }
    try {
        log_.Close();
        if (!done_) RollBackRecords(folder_.Spec(), ReadLog(folder_.Spec().Lookup(kLog)));
        folder_.Spec().DeleteFolderAndContents();
    } catch (const QK_X&) {
        // What could not go back stays in the journal, which the next run of the file takes up again.
    }
}

void CommitJournal::Append(char kind, bool displaces, const FileSpec& place) {
    std::string record{kind, displaces ? '1' : '0'};
    record += place.FullPath();
    record.push_back('\0');
    log_.SetPos(0, SeekFrom::End);
    log_.Write({reinterpret_cast<const std::uint8_t*>(record.data()), record.size()});
}

void CommitJournal::MoveIntoView(const FileSpec& entry, const FileSpec& place) {
    const std::lock_guard lock(mutex_);
    const bool displaces = IsThere(place.FullPath());
    const std::size_t number = moves_++;
    Append(kMoved, displaces, place);
    if (displaces) {
        const FileSpec kept = folder_.Spec().Lookup(kDisplaced).Lookup(std::to_string(number));
        ThrowIfFailed(StatusOfSystemError(platform::Rename(place.FullPath(), kept.FullPath())), place);
    }
    ThrowIfFailed(StatusOfSystemError(platform::Rename(entry.FullPath(), place.FullPath())), place);
}

void CommitJournal::WillMake(const FileSpec& place) {
    const std::lock_guard lock(mutex_);
    ++moves_;
    Append(kMade, false, place);
}

void CommitJournal::Commit(FileReplacement& replacement, std::optional<std::int64_t> expected_size) {
    const std::lock_guard lock(mutex_);
    ++moves_;
    Append(kSealed, false, replacement.Draft());
    // The last moment at which a cancel leaves everything as it was.
    cancel_request::Poll();
    replacement.Commit(expected_size);
    done_ = true;
}

CommitJournal* CommitJournal::Of(const FileSpec& subject) {
    const std::lock_guard lock(g_journals_mutex);
    const auto found = std::ranges::find_if(g_journals, [&](const CommitJournal* journal) {
        return journal->subject_.FullPath() == subject.FullPath();
    });
    return found == g_journals.end() ? nullptr : *found;
}

void CommitJournal::Recover(const FileSpec& subject) {
    RemoveStaleDrafts(JournalPlace(subject), FileKind::Folder, RecoverStale);
    RemoveStaleDrafts(DraftPlace(subject.Parent(), subject), FileKind::Regular);
}

}  // namespace FileUtilities
