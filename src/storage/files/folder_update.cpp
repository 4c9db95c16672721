#include "storage/files/folder_update.h"

#include <string>
#include <utility>
#include <vector>

#include "core/errors/file_error.h"
#include "core/errors/qk_x.h"
#include "platform/file_system.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace FileUtilities {
namespace {

using platform::FileKind;

// The scratch folder holds these.
constexpr char kNew[] = "new";              // what the update writes
constexpr char kReplaced[] = "replaced";    // the namesakes of new entries, until the new ones are in place
constexpr char kDiscarded[] = "discarded";  // new entries that an interrupted commit had moved in
constexpr char kAssembled[] = "assembled";  // the entries of a folder that did not exist, before it appears
// While a commit moves entries, those that have no namesake, each as its name, a slash and its identity on
// the file system, followed by a zero byte. Its presence tells a later update that the commit was
// interrupted; the identity tells the update's own entries from those that another has put there meanwhile.
constexpr char kCommitting[] = "committing";

// A version that kept the draft inside the folder named it so; so does a folder with a file system of its
// own.
constexpr char kDraftInside[] = ".draft";

bool IsMountPoint(const FileSpec& folder) {
    const platform::FileInfo own = platform::GetFileInfo(folder.FullPath()).value;
    return own.kind == FileKind::Folder &&
           own.device != platform::GetFileInfo(folder.Parent().FullPath()).value.device;
}

/// Beside the folder, unless it is where a file system is mounted, since nothing can be renamed out of that.
FileSpec ScratchPlace(const FileSpec& folder) {
    return IsMountPoint(folder) ? folder.Lookup(kDraftInside) : DraftPlace(folder.Parent(), folder);
}

bool IsThere(const FileSpec& file) { return file.Exists() || platform::IsSymbolicLink(file.FullPath()); }

platform::Errno Move(const FileSpec& from, const FileSpec& to) {
    return platform::Rename(from.FullPath(), to.FullPath());
}

void MoveOrThrow(const FileSpec& from, const FileSpec& to, const FileSpec& subject) {
    ThrowIfFailed(StatusOfSystemError(Move(from, to)), subject);
}

/// An entry as the commit notes it: its name, and which file it is.
struct Noted {
    std::string name;
    std::string identity;  ///< Empty in a note of an earlier version, which had only the names.
};

std::string IdentityOf(const FileSpec& entry) {
    if (platform::IsSymbolicLink(entry.FullPath())) return "link";
    const platform::Result<platform::FileInfo> info = platform::GetFileInfo(entry.FullPath());
    if (info.error != 0) return "none";
    return std::to_string(info.value.device) + ":" + std::to_string(info.value.inode);
}

/// Whether `place` holds the entry of the note, and not one that another put there.
bool Holds(const FileSpec& place, const Noted& noted) {
    return noted.identity.empty() || IdentityOf(place) == noted.identity;
}

std::vector<Noted> EntriesWithoutNamesake(const FileSpec& folder, const std::vector<FileSpec>& entries) {
    std::vector<Noted> noted;
    for (const FileSpec& entry : entries) {
        if (!IsThere(folder.Lookup(entry.LeafName()))) noted.push_back({entry.LeafName(), IdentityOf(entry)});
    }
    return noted;
}

void WriteNoted(const FileSpec& file, const std::vector<Noted>& noted) {
    std::vector<std::uint8_t> bytes;
    for (const Noted& entry : noted) {
        const std::string record = entry.name + "/" + entry.identity;
        bytes.insert(bytes.end(), record.begin(), record.end());
        bytes.push_back(0);
    }
    SetBinaryFileData(file, bytes);
}

std::vector<Noted> ReadNoted(const FileSpec& file) {
    std::vector<Noted> noted;
    std::string record;
    for (const std::uint8_t byte : GetBinaryFileData(file)) {
        if (byte != 0) {
            record.push_back(static_cast<char>(byte));
        } else if (!record.empty()) {
            const std::size_t slash = record.find('/');
            if (slash == std::string::npos) {
                noted.push_back({std::exchange(record, {}), {}});
            } else {
                noted.push_back({record.substr(0, slash), record.substr(slash + 1)});
                record.clear();
            }
        }
    }
    return noted;
}

bool RollBackOrThrow(const FileSpec& folder, const FileSpec& scratch) {
    const FileSpec committing = scratch.Lookup(kCommitting);
    const bool interrupted = committing.Exists();
    const FileSpec discarded = scratch.Lookup(kDiscarded);
    bool whole = true;
    const auto discard = [&](const std::string& name) {
        const FileSpec place = folder.Lookup(name);
        if (!IsThere(place)) return true;
        if (!discarded.Exists()) discarded.CreateDirectory();
        return Move(place, discarded.Lookup(name)) == 0;
    };

    const FileSpec replaced = scratch.Lookup(kReplaced);
    for (const FileSpec& old : replaced.IsDirectory() ? replaced.GetChildren() : std::vector<FileSpec>{}) {
        const FileSpec place = folder.Lookup(old.LeafName());
        // After a finished commit, the namesake is the new entry.
        if (IsThere(place) && !interrupted) continue;
        if (!discard(old.LeafName()) || Move(old, place) != 0) whole = false;
    }
    if (interrupted) {
        // Only what this commit moved in goes: a namesake that another update put there stays.
        for (const Noted& entry : ReadNoted(committing)) {
            if (Holds(folder.Lookup(entry.name), entry)) whole = discard(entry.name) && whole;
        }
        if (whole) committing.Delete();
    }
    return whole;
}

/// Puts back into `folder` what a commit from `scratch` had taken out of it, and takes out what an
/// interrupted one had put in, into the scratch folder. False when something could not be moved, which then
/// must not be deleted with the scratch folder.
bool RollBack(const FileSpec& folder, const FileSpec& scratch) {
    try {
        return RollBackOrThrow(folder, scratch);
    } catch (const QK_X&) {
        return false;
    }
}

StaleDraftRecovery RollingBack(const FileSpec& folder) {
    return [folder](const FileSpec& stale) {
        if (!RollBack(folder, stale)) FileError::ThrowFileError(StorageErr::kFileInUse, stale);
    };
}

}  // namespace

FolderUpdate::FolderUpdate(const FileSpec& folder) : FolderUpdate(folder, ScratchPlace(folder), folder) {
    const FileSpec elsewhere =
        IsMountPoint(folder_) ? DraftPlace(folder_.Parent(), folder_) : folder_.Lookup(kDraftInside);
    RemoveStaleDrafts(elsewhere, FileKind::Folder, RollingBack(folder_));
}

FolderUpdate::FolderUpdate(const FileSpec& folder, const FileSpec& subject)
    : FolderUpdate(folder, DraftPlace(folder, subject), subject) {}

FolderUpdate::FolderUpdate(const FileSpec& folder, const FileSpec& scratch, const FileSpec& subject)
    : folder_(folder), scratch_(scratch, FileKind::Folder, subject, RollingBack(folder)) {
    provisional_.Add(scratch_.Spec());
    draft_ = scratch_.Spec().Lookup(kNew);
    draft_.CreateDirectory();
    scratch_.Spec().Lookup(kReplaced).CreateDirectory();
}

void FolderUpdate::Commit(const std::vector<FileSpec>& entries, IfExists if_exists) {
    if (!folder_.IsDirectory()) return CommitAsNewFolder(entries);

    const FileSpec scratch = scratch_.Spec();
    const FileSpec replaced = scratch.Lookup(kReplaced);
    WriteNoted(scratch.Lookup(kCommitting), EntriesWithoutNamesake(folder_, entries));
    try {
        // Every namesake goes before any new entry comes, so that an interrupted commit can be told apart.
        // A namesake that stays makes the move of its new entry fail, since a move replaces nothing.
        for (const FileSpec& entry : entries) {
            const FileSpec place = folder_.Lookup(entry.LeafName());
            if (if_exists == IfExists::Replace && IsThere(place))
                MoveOrThrow(place, replaced.Lookup(entry.LeafName()), folder_);
        }
        for (const FileSpec& entry : entries) MoveOrThrow(entry, folder_.Lookup(entry.LeafName()), folder_);
    } catch (const QK_X&) {
        // What cannot go back to its place is at least not deleted.
        if (!RollBack(folder_, scratch)) provisional_.Keep();
        throw;
    }
    scratch.Lookup(kCommitting).Delete();
    platform::SyncToMedium(folder_.FullPath());
}

/// The folder appears whole, in one step.
void FolderUpdate::CommitAsNewFolder(const std::vector<FileSpec>& entries) {
    const FileSpec assembled = scratch_.Spec().Lookup(kAssembled);
    assembled.CreateDirectory();
    for (const FileSpec& entry : entries) MoveOrThrow(entry, assembled.Lookup(entry.LeafName()), folder_);
    MoveOrThrow(assembled, folder_, folder_);
    platform::SyncToMedium(folder_.Parent().FullPath());
}

}  // namespace FileUtilities
