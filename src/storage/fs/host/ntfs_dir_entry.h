#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/fs/base/base_dir_entry.h"

/// A path on the host. It remembers nothing about the file, so every answer is fresh, and any thread may use
/// it. An alias is a symbolic link, which every operation but `remove` and `moveEntry` follows.
class NTFS_DIR_ENTRY : public BASE_DIR_ENTRY {
public:
    /// The entry for an absolute path. It comes with `kFileNotFound` too, so that the file can be created.
    static EntryResult Find(const std::string& path);

    NTFS_DIR_ENTRY() : BASE_DIR_ENTRY(VT_NTFS) {}
    /// `path` is absolute and has no "." or "..", and no doubled or final separator.
    NTFS_DIR_ENTRY(std::string path, ref_ptr<BASE_VOLUME> volume)
        : BASE_DIR_ENTRY(VT_NTFS, std::move(volume)), path_(std::move(path)) {}

    StorageResult<bool> exists() const override;
    StorageResult<bool> isDirectory() const override { return AnswerIfValid(platform::IsFolder(path_)); }
    /// Only "/" is, so that a walk upwards crosses from one volume to the next.
    StorageResult<bool> isRoot() const override { return AnswerIfValid(path_ == "/"); }
    StorageResult<EntryIdentity> getIdentity() const override;

    StorageResult<std::string> getName() const override;
    StorageResult<std::string> getPathName() const override { return AnswerIfValid(path_); }
    StorageResult<std::u16string> getPathNamew() const override;

    /// The backup date is the time of the last access. The creation date cannot be changed: setting it
    /// succeeds and does nothing, as does setting the hidden and system attributes.
    StorageResult<std::int32_t> getCreationDate() const override;
    StorageResult<std::int32_t> getModifiedDate() const override;
    StorageResult<std::int32_t> getBackupDate() const override;
    StorageStatus setCreationDate(std::int32_t date) override;
    StorageStatus setModifiedDate(std::int32_t date) override;
    StorageStatus setBackupDate(std::int32_t date) override;
    StorageResult<std::uint32_t> GetAccess() const override;
    StorageStatus SetAccess(std::uint32_t) override { return Validate(); }
    StorageResult<std::uint32_t> getAttributes() const override;
    StorageStatus setAttributes(std::uint32_t attributes) override;
    StorageStatus copyInfo(const BASE_DIR_ENTRY& source) override;

    StorageResult<std::int64_t> getLogicalSize() override;
    StorageStatus setLogicalSize(std::int64_t size) override;
    StorageResult<std::int64_t> getRsrcLogicalSize() const override { return ValidateFile(); }
    StorageResult<ref_ptr<BASE_FILE_CHANNEL>> open(std::uint32_t mode) override;

    StorageStatus createFile() override;
    StorageStatus createDirectory() override;
    StorageStatus remove() override;

    EntryResult getParent() const override;
    StorageResult<std::int32_t> getEntryCount() const override;
    StorageResult<std::int32_t> getFileCount() const override;
    EntryResult lookup(const std::string& name, NameCase name_case) override;
    /// Children come sorted without regard to case, so that builds repeat.
    StorageResult<EntryList> getEntries(std::int32_t first, std::int32_t count) override;
    void setEnumerating(bool enumerating) override;
    EntryResult createFile(const std::string& name) override;
    EntryResult createDirectory(const std::string& name) override;
    EntryResult moveEntry(const std::string& name, const BASE_DIR_ENTRY& destination,
                          const std::string& new_name) override;

    StorageResult<bool> isAlias() const override { return AnswerIfValid(platform::IsSymbolicLink(path_)); }
    StorageResult<std::string> getAlias() const override { return StorageErr::kNone; }
    EntryResult resolveAlias() const override;
    StorageStatus createAliasFile(const BASE_DIR_ENTRY& target) override;

    StorageStatus dump(int indent, bool recurse) const override;

private:
    using Names = std::vector<std::string>;

    /// A listing that the next `getEntries` goes on with if it starts at `next`.
    struct OpenListing {
        Names names;
        std::size_t next = 0;
    };

    template <typename Call>
    StorageStatus Perform(const char* operation, Call call) const;
    StorageResult<platform::FileInfo> Examine(const char* operation) const;
    StorageResult<std::int32_t> GetDate(const char* operation, std::int64_t platform::FileInfo::*time) const;
    StorageResult<Names> ListNames() const;
    StorageResult<Names> ListingFor(std::size_t first);
    EntryResult CreateChild(const std::string& name, StorageStatus (BASE_DIR_ENTRY::*create)());

    const std::string path_;
    std::mutex listing_mutex_;
    std::optional<OpenListing> open_listing_;
};
