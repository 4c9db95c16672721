#pragma once

#include <memory>
#include <string>

#include "storage/fs/base/base_dir_entry.h"

/// Goes through the records of one directory of a disc, in their recorded order.
class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;

    /// Steps to the next record, at first to the first. `kFileNotFound` at the end of the directory.
    virtual StorageStatus Next() = 0;

    // Of the record that `Next` has stepped to.
    virtual std::string Name() const = 0;
    virtual bool IsDirectory() const = 0;
    virtual BASE_DIR_ENTRY::EntryResult Entry() const = 0;
};

/// A file or folder of a disc. Searching, listing and counting follow from the file system's
/// `DirectoryReader`. Listings and counts include the records that a folder has for itself and its parent.
///
/// An entry knows its parent, and so its path, when it was reached from the root and not by its identifier.
class DiscDirEntry : public BASE_DIR_ENTRY {
public:
    StorageStatus checkValid() const override;

    EntryResult lookup(const std::string& name, NameCase name_case) override;
    /// A call that begins where the last one ended goes on from there. After a failure the answer holds the
    /// entries before the damage.
    StorageResult<EntryList> getEntries(std::int32_t first, std::int32_t count) override;
    StorageResult<std::int32_t> getEntryCount() const override { return CountRecords(/*folders=*/true); }
    StorageResult<std::int32_t> getFileCount() const override { return CountRecords(/*folders=*/false); }

    StorageResult<ref_ptr<BASE_FILE_CHANNEL>> open(std::uint32_t mode) override;

protected:
    using BASE_DIR_ENTRY::BASE_DIR_ENTRY;

    /// The reader borrows this entry.
    virtual std::unique_ptr<DirectoryReader> ReadDirectory() const = 0;
    virtual StorageResult<ref_ptr<BASE_FILE_CHANNEL>> NewChannel(std::uint32_t mode) const = 0;

    /// The first named child whose record `matches`.
    template <typename Predicate>
    EntryResult FindChild(Predicate matches) const {
        if (const StorageStatus status = ValidateFolder()) return status;
        for (const auto reader = ReadDirectory();;) {
            if (const StorageStatus status = reader->Next()) return setRetval(status);
            if (!reader->Name().empty() && matches(*reader)) return reader->Entry();
        }
    }

    /// This entry, as its children hold it.
    ref_ptr<DiscDirEntry> AsParent() const { return std::const_pointer_cast<DiscDirEntry>(Shared(this)); }

private:
    StorageResult<std::int32_t> CountRecords(bool folders) const;
    StorageStatus ListInto(EntryList& entries, std::int64_t first, std::int64_t end);

    std::unique_ptr<DirectoryReader> listing_;
    std::int64_t next_index_ = 0;  ///< Of the record that `listing_` steps to next.
};
