#include "storage/files/held_draft.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "core/errors/qk_x.h"
#include "core/util/unicode.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"

namespace FileUtilities {
namespace {

using platform::FileKind;
using platform::PathLock;

constexpr char kDraftSuffix[] = ".draft";

// Leaves a draft's name room for its number.
constexpr std::size_t kLongestDraftStem = 200;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// "name", or "name_N" as `IncrementNumberedName` makes it.
bool IsNumberedFormOf(std::string_view name, std::string_view base) {
    if (name == base) return true;
    if (name.size() < base.size() + 2 || !name.starts_with(base) || name[base.size()] != '_') return false;
    const std::string_view number = name.substr(base.size() + 1);
    return number.front() != '0' && std::all_of(number.begin(), number.end(), IsDigit);
}

platform::Errno Create(const FileSpec& draft, FileKind kind) {
    return kind == FileKind::Folder ? platform::CreateFolder(draft.FullPath())
                                    : platform::CreateEmptyFile(draft.FullPath());
}

void RemoveIfStale(const FileSpec& draft, FileKind kind, const StaleDraftRecovery& recover) {
    // A writer holds its draft as long as it runs. Where a file system has no locks, nobody can tell.
    const auto [busy, lock] = PathLock::Take(draft.FullPath(), PathLock::Kind::Exclusive);
    if (busy || platform::GetFileInfo(draft.FullPath()).value.kind != kind) return;
    try {
        if (recover) recover(draft);
        kind == FileKind::Folder ? draft.DeleteFolderAndContents() : draft.Delete();
    } catch (const QK_X&) {
        // The draft is no obstacle to the new one, which takes another name.
    }
}

}  // namespace

HeldDraft::HeldDraft(const FileSpec& place, FileKind kind, const FileSpec& subject,
                     const StaleDraftRecovery& recover) {
    RemoveStaleDrafts(place, kind, recover);
    const FileSpec folder = place.Parent();
    // Creating is the test, so that two writers never get the same name.
    for (std::string name = place.LeafName();; name = IncrementNumberedName(name)) {
        const FileSpec draft = folder.Lookup(name);
        const StorageStatus status = StatusOfSystemError(Create(draft, kind));
        if (status == StorageErr::kNameExists) continue;
        ThrowIfFailed(status, subject);

        auto [error, lock] = PathLock::Take(draft.FullPath(), PathLock::Kind::Shared);
        // Another writer took it, before the lock, for one that a killed writer left, and deletes it.
        if (error == EWOULDBLOCK || error == ENOENT) continue;
        spec_ = draft;
        lock_ = std::move(lock);
        return;
    }
}

void RemoveStaleDrafts(const FileSpec& place, FileKind kind, const StaleDraftRecovery& recover) {
    const FileSpec folder = place.Parent();
    const auto [error, names] = platform::ListFolder(folder.FullPath());
    for (const std::string& name : names) {
        if (IsNumberedFormOf(name, place.LeafName())) RemoveIfStale(folder.Lookup(name), kind, recover);
    }
}

void RemoveStaleDraftsIn(const FileSpec& folder, FileKind kind) {
    const auto [error, names] = platform::ListFolder(folder.FullPath());
    for (const std::string& name : names) {
        if (name.starts_with('.') && name.find(kDraftSuffix) != std::string::npos)
            RemoveIfStale(folder.Lookup(name), kind, {});
    }
}

FileSpec DraftPlace(const FileSpec& folder, const FileSpec& subject) {
    return DraftPlace(folder, subject.LeafName());
}

FileSpec DraftPlace(const FileSpec& folder, std::string_view subject_name) {
    return folder.Lookup("." + std::string(unicode::FirstBytes(subject_name, kLongestDraftStem)) +
                         kDraftSuffix);
}

}  // namespace FileUtilities
