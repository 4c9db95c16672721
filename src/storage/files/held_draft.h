#pragma once

#include <functional>
#include <string_view>

#include "platform/file_system.h"
#include "platform/path_lock.h"
#include "storage/files/file_spec.h"

namespace FileUtilities {

/// Sees a draft that a killed writer left before it is deleted, and throws to keep it.
using StaleDraftRecovery = std::function<void(const FileSpec& stale)>;

/// A file or folder that a writer makes for itself at `place`, or at a numbered form of it ("name_1") while
/// another writer's is there. The writer holds a lock on it for as long as this lives. Drafts that no running
/// process holds, which killed writers left, go before a new one is made.
class HeldDraft {
public:
    /// Failures name `subject`, the file that the draft is for.
    HeldDraft(const FileSpec& place, platform::FileKind kind, const FileSpec& subject,
              const StaleDraftRecovery& recover = {});

    const FileSpec& Spec() const { return spec_; }
    /// Once the draft has taken the place of its subject.
    void Release() { lock_.Release(); }

private:
    FileSpec spec_;
    platform::PathLock lock_;
};

/// Deletes what lies at `place` and at its numbered forms, if it is of that kind and no running process holds
/// it. One that cannot be deleted stays, for another time.
void RemoveStaleDrafts(const FileSpec& place, platform::FileKind kind,
                       const StaleDraftRecovery& recover = {});

/// `RemoveStaleDrafts` for every draft of that kind in `folder`, whatever its subject.
void RemoveStaleDraftsIn(const FileSpec& folder, platform::FileKind kind);

/// Where the draft of `subject` lies in `folder`: ".NAME.draft".
FileSpec DraftPlace(const FileSpec& folder, const FileSpec& subject);
/// The same for a subject of that name, which need not be one that a file can have: the draft's is cut short.
FileSpec DraftPlace(const FileSpec& folder, std::string_view subject_name);

}  // namespace FileUtilities
