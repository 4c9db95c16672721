#pragma once

#include <string>
#include <vector>

#include "storage/fs/storage_handle.h"

class BASE_DIR_ENTRY;
class QDX_FILE_CHANNEL;
class QDX_VOLUME;

/// The handle of a file or folder, which need not exist. `BASE_DIR_ENTRY` describes the operations;
/// `FileSpec` is the form that throws.
class QDX_DIR_ENTRY : public StorageHandle<BASE_DIR_ENTRY, StorageSubKind::DirEntry> {
public:
    QDX_DIR_ENTRY() = default;
    explicit QDX_DIR_ENTRY(ref_ptr<BASE_DIR_ENTRY> entry) : StorageHandle(std::move(entry)) {}

    /// An entry that is bound to no volume; an empty handle when no file system has the type.
    explicit QDX_DIR_ENTRY(COMMON_ALL::VOLUME_TYPE type);

    /// Whether the entry is bound to a usable volume. A failure is not traced.
    StorageStatus isValid() const;

    COMMON_ALL::VOLUME_TYPE getVolumeType() const;
    StorageResult<QDX_VOLUME> getVolume() const;
    std::uint32_t getVolumeFeatures() const;
    bool checkVolumeFeatures(std::uint32_t mask) const { return (getVolumeFeatures() & mask) != 0; }

    StorageResult<std::string> getName() const;
    StorageResult<std::u16string> getNamew() const;
    StorageResult<std::string> getPathName() const;
    StorageResult<std::u16string> getPathNamew() const;

    StorageResult<bool> exists() const;
    StorageResult<bool> isDirectory() const;
    StorageResult<bool> isRoot() const;

    StorageResult<std::int32_t> getCreationDate() const;
    StorageStatus setCreationDate(std::int32_t date) const;
    StorageResult<std::int32_t> getModifiedDate() const;
    StorageStatus setModifiedDate(std::int32_t date) const;
    StorageResult<std::int32_t> getBackupDate() const;
    StorageStatus setBackupDate(std::int32_t date) const;

    StorageResult<std::uint32_t> GetAccess() const;
    StorageResult<std::uint32_t> getAttributes() const;
    StorageStatus setAttributes(std::uint32_t attributes) const;
    StorageResult<AttributeFlags> getAttributeFlags() const;
    StorageResult<FinderInfo> getFinderInfo() const;
    StorageStatus setFinderInfo(const FinderInfo& info) const;
    StorageResult<std::string> getTextInfo() const;
    StorageStatus setTextInfo(const std::string& text) const;
    StorageStatus copyInfo(const QDX_DIR_ENTRY& source) const;

    StorageResult<std::int64_t> getLogicalSize() const;
    StorageStatus setLogicalSize(std::int64_t size) const;
    StorageResult<std::int64_t> getRsrcLogicalSize() const;
    StorageResult<std::int64_t> getMediaByteLocation() const;

    /// `mode` holds `OpenMode` bits.
    StorageResult<QDX_FILE_CHANNEL> open(std::uint32_t mode) const;

    StorageStatus createFile() const;
    StorageStatus createDirectory() const;
    StorageStatus remove() const;

    /// Moves the entry into `folder` (its own, when that handle is empty) under `name`, replacing nothing.
    /// This handle follows it; its copies go on naming the old place.
    StorageStatus moveTo(const QDX_DIR_ENTRY& folder, const std::string& name);

    StorageResult<QDX_DIR_ENTRY> getParent() const;
    StorageResult<QDX_DIR_ENTRY> lookup(const std::string& name, NameCase name_case = NameCase::Ignore) const;
    StorageResult<std::int32_t> getEntryCount() const;

    /// Up to `count` children from the index `first` on. Fewer mean that the folder has ended.
    StorageResult<std::vector<QDX_DIR_ENTRY>> getEntries(std::int32_t first, std::int32_t count) const;
    bool isEnumerating() const;
    StorageStatus setEnumerating(bool enumerating) const;

    StorageResult<bool> isAlias() const;
    StorageResult<std::string> getAlias() const;
    StorageResult<QDX_DIR_ENTRY> resolveAlias() const;
    StorageStatus createAliasFile(const QDX_DIR_ENTRY& target) const;
};

/// While it lives, successive `getEntries` calls on a folder go on with one listing and do not read the
/// folder anew.
class EnumerationScope {
public:
    explicit EnumerationScope(const QDX_DIR_ENTRY& folder);
    EnumerationScope(const EnumerationScope&) = delete;
    EnumerationScope& operator=(const EnumerationScope&) = delete;
    ~EnumerationScope();

private:
    QDX_DIR_ENTRY folder_;
    bool was_enumerating_;
};
