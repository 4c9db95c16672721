#include "storage/fs/qdx_dir_entry.h"

#include "storage/fs/base/base_dir_entry.h"
#include "storage/fs/qdx_file_channel.h"
#include "storage/fs/qdx_volume.h"
#include "storage/fs/registries.h"

QDX_DIR_ENTRY::QDX_DIR_ENTRY(COMMON_ALL::VOLUME_TYPE type) {
    if (const BaseFileSystem* file_system = GetFileSystem(type)) assign(file_system->newDirEntry());
}

StorageStatus QDX_DIR_ENTRY::isValid() const { return Forward(&BASE_DIR_ENTRY::checkValid); }

COMMON_ALL::VOLUME_TYPE QDX_DIR_ENTRY::getVolumeType() const {
    return get() ? get()->getVolumeType() : COMMON_ALL::VT_TRQS_UNKNOWN;
}

StorageResult<QDX_VOLUME> QDX_DIR_ENTRY::getVolume() const {
    if (const StorageStatus status = CheckHandle()) return status;
    return QDX_VOLUME(get()->getVolume());
}

std::uint32_t QDX_DIR_ENTRY::getVolumeFeatures() const { return get() ? get()->getVolumeFeatures() : 0; }

StorageResult<std::string> QDX_DIR_ENTRY::getName() const { return Forward(&BASE_DIR_ENTRY::getName); }

StorageResult<std::u16string> QDX_DIR_ENTRY::getNamew() const { return Forward(&BASE_DIR_ENTRY::getNamew); }

StorageResult<std::string> QDX_DIR_ENTRY::getPathName() const {
    return Forward(&BASE_DIR_ENTRY::getPathName);
}

StorageResult<std::u16string> QDX_DIR_ENTRY::getPathNamew() const {
    return Forward(&BASE_DIR_ENTRY::getPathNamew);
}

StorageResult<bool> QDX_DIR_ENTRY::exists() const { return Forward(&BASE_DIR_ENTRY::exists); }

StorageResult<bool> QDX_DIR_ENTRY::isDirectory() const { return Forward(&BASE_DIR_ENTRY::isDirectory); }

StorageResult<bool> QDX_DIR_ENTRY::isRoot() const { return Forward(&BASE_DIR_ENTRY::isRoot); }

StorageResult<std::int32_t> QDX_DIR_ENTRY::getCreationDate() const {
    return Forward(&BASE_DIR_ENTRY::getCreationDate);
}

StorageStatus QDX_DIR_ENTRY::setCreationDate(std::int32_t date) const {
    return Forward(&BASE_DIR_ENTRY::setCreationDate, date);
}

StorageResult<std::int32_t> QDX_DIR_ENTRY::getModifiedDate() const {
    return Forward(&BASE_DIR_ENTRY::getModifiedDate);
}

StorageStatus QDX_DIR_ENTRY::setModifiedDate(std::int32_t date) const {
    return Forward(&BASE_DIR_ENTRY::setModifiedDate, date);
}

StorageResult<std::int32_t> QDX_DIR_ENTRY::getBackupDate() const {
    return Forward(&BASE_DIR_ENTRY::getBackupDate);
}

StorageStatus QDX_DIR_ENTRY::setBackupDate(std::int32_t date) const {
    return Forward(&BASE_DIR_ENTRY::setBackupDate, date);
}

StorageResult<std::uint32_t> QDX_DIR_ENTRY::GetAccess() const { return Forward(&BASE_DIR_ENTRY::GetAccess); }

StorageResult<std::uint32_t> QDX_DIR_ENTRY::getAttributes() const {
    return Forward(&BASE_DIR_ENTRY::getAttributes);
}

StorageStatus QDX_DIR_ENTRY::setAttributes(std::uint32_t attributes) const {
    return Forward(&BASE_DIR_ENTRY::setAttributes, attributes);
}

StorageResult<AttributeFlags> QDX_DIR_ENTRY::getAttributeFlags() const {
    return Forward(&BASE_DIR_ENTRY::getAttributeFlags);
}

StorageResult<FinderInfo> QDX_DIR_ENTRY::getFinderInfo() const {
    return Forward(&BASE_DIR_ENTRY::getFinderInfo);
}

StorageStatus QDX_DIR_ENTRY::setFinderInfo(const FinderInfo& info) const {
    return Forward(&BASE_DIR_ENTRY::setFinderInfo, info);
}

StorageResult<std::string> QDX_DIR_ENTRY::getTextInfo() const {
    return Forward(&BASE_DIR_ENTRY::getTextInfo);
}

StorageStatus QDX_DIR_ENTRY::setTextInfo(const std::string& text) const {
    return Forward(&BASE_DIR_ENTRY::setTextInfo, text);
}

StorageStatus QDX_DIR_ENTRY::copyInfo(const QDX_DIR_ENTRY& source) const {
    return source.get() ? Forward(&BASE_DIR_ENTRY::copyInfo, *source.get()) : source.CheckHandle();
}

StorageResult<std::int64_t> QDX_DIR_ENTRY::getLogicalSize() const {
    return Forward(&BASE_DIR_ENTRY::getLogicalSize);
}

StorageStatus QDX_DIR_ENTRY::setLogicalSize(std::int64_t size) const {
    return Forward(&BASE_DIR_ENTRY::setLogicalSize, size);
}

StorageResult<std::int64_t> QDX_DIR_ENTRY::getRsrcLogicalSize() const {
    return Forward(&BASE_DIR_ENTRY::getRsrcLogicalSize);
}

StorageResult<std::int64_t> QDX_DIR_ENTRY::getMediaByteLocation() const {
    return Forward(&BASE_DIR_ENTRY::getMediaByteLocation);
}

StorageResult<QDX_FILE_CHANNEL> QDX_DIR_ENTRY::open(std::uint32_t mode) const {
    return Hold<QDX_FILE_CHANNEL>(Forward(&BASE_DIR_ENTRY::open, mode));
}

StorageStatus QDX_DIR_ENTRY::createFile() const { return get() ? get()->createFile() : CheckHandle(); }

StorageStatus QDX_DIR_ENTRY::createDirectory() const {
    return get() ? get()->createDirectory() : CheckHandle();
}

StorageStatus QDX_DIR_ENTRY::remove() const { return Forward(&BASE_DIR_ENTRY::remove); }

StorageStatus QDX_DIR_ENTRY::moveTo(const QDX_DIR_ENTRY& folder, const std::string& name) {
    const StorageResult<QDX_DIR_ENTRY> parent = getParent();
    if (!parent.ok()) return parent.status;
    if (!parent.value.get()) return StorageErr::kCannotRenameRoot;

    BASE_DIR_ENTRY& origin = *parent.value.get();
    const auto [status, moved] =
        origin.moveEntry(getName().value, folder.get() ? *folder.get() : origin, name);
    if (!status) assign(moved);
    return status;
}

StorageResult<QDX_DIR_ENTRY> QDX_DIR_ENTRY::getParent() const {
    return Hold<QDX_DIR_ENTRY>(Forward(&BASE_DIR_ENTRY::getParent));
}

StorageResult<QDX_DIR_ENTRY> QDX_DIR_ENTRY::lookup(const std::string& name, NameCase name_case) const {
    return Hold<QDX_DIR_ENTRY>(Forward(&BASE_DIR_ENTRY::lookup, name, name_case));
}

StorageResult<std::int32_t> QDX_DIR_ENTRY::getEntryCount() const {
    return Forward(&BASE_DIR_ENTRY::getEntryCount);
}

StorageResult<std::vector<QDX_DIR_ENTRY>> QDX_DIR_ENTRY::getEntries(std::int32_t first,
                                                                    std::int32_t count) const {
    if (count < 1) return CheckHandle();
    const auto [status, entries] = Forward(&BASE_DIR_ENTRY::getEntries, first, count);
    return {status, std::vector<QDX_DIR_ENTRY>(entries.begin(), entries.end())};
}

bool QDX_DIR_ENTRY::isEnumerating() const { return get() && get()->isEnumerating(); }

StorageStatus QDX_DIR_ENTRY::setEnumerating(bool enumerating) const {
    if (get()) get()->setEnumerating(enumerating);
    return CheckHandle();
}

StorageResult<bool> QDX_DIR_ENTRY::isAlias() const { return Forward(&BASE_DIR_ENTRY::isAlias); }

StorageResult<std::string> QDX_DIR_ENTRY::getAlias() const { return Forward(&BASE_DIR_ENTRY::getAlias); }

StorageResult<QDX_DIR_ENTRY> QDX_DIR_ENTRY::resolveAlias() const {
    return Hold<QDX_DIR_ENTRY>(Forward(&BASE_DIR_ENTRY::resolveAlias));
}

StorageStatus QDX_DIR_ENTRY::createAliasFile(const QDX_DIR_ENTRY& target) const {
    return target.get() ? Forward(&BASE_DIR_ENTRY::createAliasFile, *target.get()) : target.CheckHandle();
}

EnumerationScope::EnumerationScope(const QDX_DIR_ENTRY& folder)
    : folder_(folder), was_enumerating_(folder.isEnumerating()) {
    // Only an empty handle refuses, and the enumeration itself then refuses it with the same status.
    if (!was_enumerating_) static_cast<void>(folder_.setEnumerating(true));
}

EnumerationScope::~EnumerationScope() {
    if (!was_enumerating_) static_cast<void>(folder_.setEnumerating(false));
}
