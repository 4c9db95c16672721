#pragma once

#include <string>
#include <vector>

#include "storage/fs/base/volume_object.h"

class BASE_EXT_ATTR;
class BASE_FILE_CHANNEL;

/// Tells whether two entries are one file or folder, by whatever paths they were reached.
struct EntryIdentity {
    bool operator==(const EntryIdentity&) const = default;

    const BASE_VOLUME* disc = nullptr;  ///< Null on the host.
    std::uint64_t device = 0;
    std::uint64_t number = 0;
};

/// One file or folder of a volume. It answers from the `Info` that the file system fills in. A setter changes
/// that, asks `writeInfo` or `writeAccessInfo` to store it, and takes the change back when they fail.
/// Dates are seconds since 1 January 2000.
class BASE_DIR_ENTRY : public VolumeObject {
public:
    using EntryResult = StorageResult<ref_ptr<BASE_DIR_ENTRY>>;
    using EntryList = std::vector<ref_ptr<BASE_DIR_ENTRY>>;
    using ExtAttrList = std::vector<ref_ptr<BASE_EXT_ATTR>>;

    StorageStatus checkValid() const override;
    /// Refreshes what is known of the entry.
    virtual StorageStatus update() { return StorageErr::kNone; }

    virtual StorageResult<bool> exists() const { return AnswerIfValid(info_.exists); }
    virtual StorageResult<bool> isDirectory() const { return AnswerIfValid(info_.is_directory); }
    virtual StorageResult<bool> isRoot() const;
    virtual bool isJoliet() const { return false; }
    virtual StorageResult<std::uint32_t> getEntryID() const { return AnswerIfValid(info_.id); }
    virtual StorageResult<EntryIdentity> getIdentity() const;

    virtual StorageResult<std::string> getName() const { return AnswerIfValid(info_.name); }
    virtual StorageResult<std::u16string> getNamew() const;
    /// The volume's name and the names of the entries from the root down, with "/" between them.
    virtual StorageResult<std::string> getPathName() const;
    virtual StorageResult<std::u16string> getPathNamew() const;
    virtual StorageResult<std::size_t> getPathNameLength() const;
    virtual StorageResult<std::size_t> getPathNameLengthw() const;
    virtual StorageResult<std::string> getURL() const { return NotImplemented("getURL"); }

    virtual StorageResult<std::int32_t> getCreationDate() const { return AnswerIfValid(info_.creation_date); }
    virtual StorageResult<std::int32_t> getModifiedDate() const { return AnswerIfValid(info_.modified_date); }
    virtual StorageResult<std::int32_t> getBackupDate() const { return AnswerIfValid(info_.backup_date); }
    virtual StorageStatus setCreationDate(std::int32_t date);
    virtual StorageStatus setModifiedDate(std::int32_t date);
    virtual StorageStatus setBackupDate(std::int32_t date);

    /// Only folders have owners and `EntryAccess` bits, unless the volume has `VolumeFeature::kFileOwners`.
    virtual StorageStatus setOwnerIDs(std::uint32_t user, std::uint32_t group);
    virtual StorageResult<std::uint32_t> GetAccess() const;
    virtual StorageStatus SetAccess(std::uint32_t access);
    StorageResult<AccessFlags> getAccessFlags() const;

    /// `EntryAttribute` bits.
    virtual StorageResult<std::uint32_t> getAttributes() const { return AnswerIfValid(info_.attributes); }
    virtual StorageStatus setAttributes(std::uint32_t attributes);
    StorageResult<AttributeFlags> getAttributeFlags() const;

    virtual StorageResult<FinderInfo> getFinderInfo() const;
    virtual StorageStatus setFinderInfo(const FinderInfo& finder_info);
    virtual StorageResult<std::string> getTextInfo() const { return StorageErr::kNone; }
    virtual StorageStatus setTextInfo(const std::string&) { return StorageErr::kNone; }
    /// Takes over the dates, the finder information and the attributes.
    virtual StorageStatus copyInfo(const BASE_DIR_ENTRY& source);

    // Files. `mode` holds `OpenMode` bits.
    virtual StorageResult<std::int64_t> getLogicalSize();
    virtual StorageStatus setLogicalSize(std::int64_t) { return NotImplemented("setLogicalSize"); }
    virtual StorageResult<std::int64_t> getRsrcLogicalSize() const;
    virtual StorageResult<std::int64_t> getMediaByteLocation() const {
        return Unsupported("getMediaByteLocation");
    }
    virtual StorageResult<ref_ptr<BASE_FILE_CHANNEL>> open(std::uint32_t /*mode*/) {
        return NotImplemented("open");
    }
    virtual StorageResult<ExtAttrList> getEAEntries(std::int32_t first, std::int32_t count);

    // Making and removing what this entry names.
    virtual StorageStatus createFile() { return NotImplemented("createFile"); }
    virtual StorageStatus createDirectory() { return NotImplemented("createDirectory"); }
    virtual StorageStatus remove() { return NotImplemented("remove"); }

    // Folders.
    virtual EntryResult getParent() const { return AnswerIfValid(info_.parent); }
    virtual StorageResult<std::int32_t> getEntryCount() const;
    virtual StorageResult<std::int32_t> getFileCount() const;
    virtual EntryResult lookup(const std::string& name, NameCase name_case);
    virtual EntryResult lookupw(const std::u16string& name);
    /// Up to `count` children from the index `first` on. The end of the folder is no failure. `count` may be
    /// far beyond the folder's size.
    virtual StorageResult<EntryList> getEntries(std::int32_t first, std::int32_t count);
    /// While the flag is set a folder may keep its listing from one `getEntries` to the next.
    bool isEnumerating() const { return enumerating_; }
    virtual void setEnumerating(bool enumerating) { enumerating_ = enumerating; }
    virtual EntryResult createFile(const std::string& name);
    virtual EntryResult createDirectory(const std::string& name);
    /// Moves the child `name` to `new_name` in the folder `destination`, and answers with its new entry.
    virtual EntryResult moveEntry(const std::string& name, const BASE_DIR_ENTRY& destination,
                                  const std::string& new_name);

    // Aliases.
    virtual StorageResult<bool> isAlias() const { return NotImplemented("isAlias"); }
    virtual StorageResult<std::string> getAlias() const { return NotImplemented("getAlias"); }
    virtual EntryResult resolveAlias() const { return NotImplemented("resolveAlias"); }
    virtual StorageStatus createAliasFile(const BASE_DIR_ENTRY& /*target*/) {
        return NotImplemented("createAliasFile");
    }

    virtual StorageStatus dump(int indent, bool recurse) const;

protected:
    struct Info {
        bool exists = false;
        bool is_directory = false;
        std::string name;
        std::uint32_t id = 0;
        std::uint32_t parent_id = 0;
        ref_ptr<BASE_DIR_ENTRY> parent;  ///< Null for the root.
        std::int32_t creation_date = 0;
        std::int32_t modified_date = 0;
        std::int32_t backup_date = 0;
        std::uint32_t user_id = 0;
        std::uint32_t group_id = 0;
        std::uint32_t access = 0;
        std::uint32_t attributes = 0;
        FinderInfo finder_info;
        std::int32_t entry_count = 0;
        std::int32_t file_count = 0;
        std::int64_t logical_size = 0;
    };

    explicit BASE_DIR_ENTRY(VOLUME_TYPE type, ref_ptr<BASE_VOLUME> volume = {})
        : VolumeObject(type, StorageSubKind::DirEntry, std::move(volume)) {}

    virtual StorageStatus writeInfo() { return Unsupported("writeInfo"); }
    virtual StorageStatus writeAccessInfo() { return Unsupported("writeAccessInfo"); }

    /// `Validate`, for operations that only a folder, or only a file, has.
    StorageStatus ValidateFolder() const;
    StorageStatus ValidateFile() const;

    Info info_;
    bool auto_update_ = false;  ///< `getLogicalSize` calls `update` first.

private:
    template <typename Edit>
    StorageStatus Change(Edit edit, StorageStatus (BASE_DIR_ENTRY::*write)() = &BASE_DIR_ENTRY::writeInfo);

    StorageStatus ValidateOwned(bool quiet) const;
    StorageStatus NotImplementedForFolder(const char* operation) const;

    std::atomic<bool> enumerating_ = false;
};
