#include "storage/fs/host/ntfs_dir_entry.h"

#include <algorithm>
#include <cerrno>

#include "core/errors/trace.h"
#include "core/util/afp_time.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "storage/fs/base/dump_writer.h"
#include "storage/fs/host/ntfs_file_channel.h"
#include "storage/fs/host/ntfs_volume.h"

using namespace StorageErr;
using platform::File;
using platform::FileInfo;

namespace {

constexpr std::uint32_t kReadModes = OpenMode::kRead | OpenMode::kReadExclusive;
constexpr std::uint32_t kWriteModes = OpenMode::kWrite | OpenMode::kWriteExclusive;
constexpr std::uint32_t kExclusiveModes = OpenMode::kReadExclusive | OpenMode::kWriteExclusive;
constexpr std::uint32_t kKnownModes = kReadModes | kWriteModes | OpenMode::kUnbuffered | OpenMode::kDataPart |
                                      OpenMode::kResourcePart | OpenMode::kAsynchronous;

platform::Result<File> OpenAndLock(const std::string& path, std::uint32_t mode) {
    File::Access access = File::Access::Read;
    if (mode & kWriteModes) access = mode & kReadModes ? File::Access::ReadWrite : File::Access::Write;
    platform::Result<File> file = File::Open(path, access);
    if (file.error) return file;

    // Only a refusal counts: a file system without locks is still good to use.
    const auto lock = mode & kExclusiveModes ? File::LockKind::Exclusive : File::LockKind::Shared;
    if (file.value.Lock(lock) == EWOULDBLOCK) return {EWOULDBLOCK};
    return file;
}

bool ListedBefore(const std::string& a, const std::string& b) {
    const int order = StringUtils::CompareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

/// The entry for an absolute path, whatever is or is not there.
BASE_DIR_ENTRY::EntryResult EntryAt(const std::string& path) {
    // The system would end the path at a zero byte, and so mean another file.
    if (path.find('\0') != std::string::npos) return kParameterError;
    std::string plain = StripTrailingBackslash(ResolveParentReferences(path));
    auto [status, volume] = NTFS_VOLUME::Holding(plain);
    if (status) return status;
    return {std::make_shared<NTFS_DIR_ENTRY>(std::move(plain), std::move(volume))};
}

}  // namespace

template <typename Call>
StorageStatus NTFS_DIR_ENTRY::Perform(const char* operation, Call call) const {
    if (const StorageStatus status = Validate()) return status;
    return Last_to_TRQS_Error(call(path_), operation);
}

StorageResult<FileInfo> NTFS_DIR_ENTRY::Examine(const char* operation) const {
    if (const StorageStatus status = Validate()) return status;
    const auto [error, info] = platform::GetFileInfo(path_);
    return {Last_to_TRQS_Error(error, operation), info};
}

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::Find(const std::string& path) {
    const auto [unbound, entry] = EntryAt(path);
    if (unbound) return unbound;
    const StorageStatus status = static_cast<const NTFS_DIR_ENTRY&>(*entry).Examine("lookup").status;
    return {status, status == kNone || status == kFileNotFound ? entry : nullptr};
}

StorageResult<bool> NTFS_DIR_ENTRY::exists() const {
    const StorageStatus status = Examine("lookup").status;
    return {status == kFileNotFound ? kNone : status, status == kNone};
}

StorageResult<EntryIdentity> NTFS_DIR_ENTRY::getIdentity() const {
    const auto [status, info] = Examine("lookup");
    return {status, {.device = info.device, .number = info.inode}};
}

StorageResult<std::string> NTFS_DIR_ENTRY::getName() const { return AnswerIfValid(GetLeafName(path_)); }

StorageResult<std::u16string> NTFS_DIR_ENTRY::getPathNamew() const {
    return AnswerIfValid(unicode::ConvertByteToWide(path_));
}

StorageResult<std::int32_t> NTFS_DIR_ENTRY::GetDate(const char* operation,
                                                    std::int64_t FileInfo::*time) const {
    const auto [status, info] = Examine(operation);
    if (status) return status;
    return FileTimeToAFPTime(info.*time);
}

StorageResult<std::int32_t> NTFS_DIR_ENTRY::getCreationDate() const {
    return GetDate("getCreationDate", &FileInfo::created);
}

StorageResult<std::int32_t> NTFS_DIR_ENTRY::getModifiedDate() const {
    return GetDate("getModifiedDate", &FileInfo::modified);
}

StorageResult<std::int32_t> NTFS_DIR_ENTRY::getBackupDate() const {
    return GetDate("getBackupDate", &FileInfo::accessed);
}

StorageStatus NTFS_DIR_ENTRY::setCreationDate(std::int32_t) { return Examine("setCreationDate").status; }

StorageStatus NTFS_DIR_ENTRY::setModifiedDate(std::int32_t date) {
    return Perform("setModifiedDate", [&](const std::string& path) {
        return platform::SetFileTimes(path, std::nullopt, AFPTimeToFileTime(date));
    });
}

StorageStatus NTFS_DIR_ENTRY::setBackupDate(std::int32_t date) {
    return Perform("setBackupDate", [&](const std::string& path) {
        return platform::SetFileTimes(path, AFPTimeToFileTime(date), std::nullopt);
    });
}

StorageResult<std::uint32_t> NTFS_DIR_ENTRY::GetAccess() const {
    if (const StorageStatus status = Examine("GetAccess").status) return status;
    return EntryAccess::kRead | EntryAccess::kSearch | (platform::CanWrite(path_) ? EntryAccess::kWrite : 0);
}

StorageResult<std::uint32_t> NTFS_DIR_ENTRY::getAttributes() const {
    const auto [status, info] = Examine("getAttributes");
    return {status, info.read_only ? EntryAttribute::kReadOnly : 0};
}

StorageStatus NTFS_DIR_ENTRY::setAttributes(std::uint32_t attributes) {
    if (attributes & ~EntryAttribute::kAll) return NotImplemented("setAttributes");
    return Perform("setAttributes", [&](const std::string& path) {
        return platform::SetReadOnly(path, attributes & EntryAttribute::kReadOnly);
    });
}

StorageStatus NTFS_DIR_ENTRY::copyInfo(const BASE_DIR_ENTRY& source) {
    const auto modified = source.getModifiedDate();
    if (!modified.ok()) return setRetval(modified.status);
    if (const StorageStatus status = setModifiedDate(modified.value)) return status;

    const auto attributes = source.getAttributes();
    return attributes.ok() ? setAttributes(attributes.value) : setRetval(attributes.status);
}

StorageResult<std::int64_t> NTFS_DIR_ENTRY::getLogicalSize() {
    const auto [status, info] = Examine("getLogicalSize");
    if (info.kind == platform::FileKind::Folder) return setRetval(kNotAFile);
    return {status, info.size};
}

StorageStatus NTFS_DIR_ENTRY::setLogicalSize(std::int64_t size) {
    const auto [status, channel] = open(OpenMode::kWrite);
    return status ? status : channel->setEof(size);
}

StorageResult<ref_ptr<BASE_FILE_CHANNEL>> NTFS_DIR_ENTRY::open(std::uint32_t mode) {
    if (const StorageStatus status = Validate()) return status;
    if (mode & ~kKnownModes) return setRetval(kParameterError);
    if (!(mode & (kReadModes | kWriteModes))) return setRetval(kAccessDenied);
    if (mode & OpenMode::kResourcePart) return setRetval(kFileNotFound);

    auto [error, file] = OpenAndLock(path_, mode);
    if (error) return Last_to_TRQS_Error(error, "open");
    return {std::make_shared<NTFS_FILE_CHANNEL>(std::move(file), mode, Shared(this))};
}

StorageStatus NTFS_DIR_ENTRY::createFile() { return Perform("createFile", platform::CreateEmptyFile); }

StorageStatus NTFS_DIR_ENTRY::createDirectory() { return Perform("createDirectory", platform::CreateFolder); }

StorageStatus NTFS_DIR_ENTRY::remove() { return Perform("remove", platform::Remove); }

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::getParent() const {
    if (const StorageStatus status = Validate()) return status;
    return Find(GetDirectoryPath(path_));
}

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::lookup(const std::string& name, NameCase) {
    if (const StorageStatus status = Validate()) return status;
    if (name.empty()) return kFileNotFound;
    return Find(AddPathComponent(path_, name));
}

StorageResult<NTFS_DIR_ENTRY::Names> NTFS_DIR_ENTRY::ListNames() const {
    if (const StorageStatus status = ValidateFolder()) return status;
    auto [error, names] = platform::ListFolder(path_);
    if (error) {
        PrintSystemError("Error getting entries", error);
        return OS_to_TRQS_Error(error);
    }
    std::ranges::sort(names, ListedBefore);
    return std::move(names);
}

StorageResult<std::int32_t> NTFS_DIR_ENTRY::getEntryCount() const {
    const auto [status, names] = ListNames();
    return {status, static_cast<std::int32_t>(names.size())};
}

StorageResult<std::int32_t> NTFS_DIR_ENTRY::getFileCount() const {
    const auto [status, names] = ListNames();
    const auto is_file = [&](const std::string& name) {
        return !platform::IsFolder(AddPathComponent(path_, name));
    };
    return {status, static_cast<std::int32_t>(std::ranges::count_if(names, is_file))};
}

StorageResult<NTFS_DIR_ENTRY::Names> NTFS_DIR_ENTRY::ListingFor(std::size_t first) {
    std::optional<OpenListing> listing = std::exchange(open_listing_, std::nullopt);
    if (listing && listing->next == first) return std::move(listing->names);
    return ListNames();
}

StorageResult<BASE_DIR_ENTRY::EntryList> NTFS_DIR_ENTRY::getEntries(std::int32_t first, std::int32_t count) {
    if (first < 0) return setRetval(kParameterError);
    const std::scoped_lock lock(listing_mutex_);
    std::size_t next = static_cast<std::size_t>(first);
    auto [status, names] = ListingFor(next);
    if (status) return status;

    EntryList children;
    for (; next < names.size() && std::ssize(children) < count; ++next) {
        EntryResult child = EntryAt(AddPathComponent(path_, names[next]));
        if (!child.ok()) return setRetval(child.status);
        children.push_back(std::move(child.value));
    }
    if (isEnumerating() && !children.empty()) open_listing_ = OpenListing{std::move(names), next};
    return children;
}

void NTFS_DIR_ENTRY::setEnumerating(bool enumerating) {
    const std::scoped_lock lock(listing_mutex_);
    BASE_DIR_ENTRY::setEnumerating(enumerating);
    if (!enumerating) open_listing_.reset();
}

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::CreateChild(const std::string& name,
                                                        StorageStatus (BASE_DIR_ENTRY::*create)()) {
    if (const StorageStatus status = ValidateFolder()) return status;
    if (name.empty()) return setRetval(kParameterError);

    const EntryResult child = EntryAt(AddPathComponent(path_, name));
    if (!child.ok()) return setRetval(child.status);
    // A name in use is an answer, not a fault, so it goes untraced.
    const auto [unknown, exists] = child.value->exists();
    if (unknown) return unknown;
    if (exists) return setRetval(kNameExists, /*quiet=*/true);
    if (const StorageStatus status = ((*child.value).*create)()) return status;
    return child;
}

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::createFile(const std::string& name) {
    return CreateChild(name, &BASE_DIR_ENTRY::createFile);
}

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::createDirectory(const std::string& name) {
    return CreateChild(name, &BASE_DIR_ENTRY::createDirectory);
}

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::moveEntry(const std::string& name,
                                                      const BASE_DIR_ENTRY& destination,
                                                      const std::string& new_name) {
    if (const StorageStatus status = ValidateFolder()) return status;
    const auto* folder = dynamic_cast<const NTFS_DIR_ENTRY*>(&destination);
    if (name.empty() || new_name.empty() || !folder || folder->checkValid())
        return setRetval(kParameterError);

    const std::string source = AddPathComponent(path_, name);
    const std::string target = AddPathComponent(folder->path_, new_name);
    if (source != target) {
        if (const StorageStatus status = Last_to_TRQS_Error(platform::Rename(source, target), "moveEntry"))
            return status;
    }
    return EntryAt(target);
}

BASE_DIR_ENTRY::EntryResult NTFS_DIR_ENTRY::resolveAlias() const {
    if (const auto [status, alias] = isAlias(); !alias) return status ? status : kFileNotFound;
    const auto [error, target] = platform::RealPath(path_);
    if (error) return OS_to_TRQS_Error(error);
    return Find(target);
}

StorageStatus NTFS_DIR_ENTRY::createAliasFile(const BASE_DIR_ENTRY& target) {
    const auto* host_target = dynamic_cast<const NTFS_DIR_ENTRY*>(&target);
    if (!host_target) return setRetval(kParameterError);
    if (const StorageStatus status = host_target->Examine("createAliasFile").status) return status;
    return Perform("createAliasFile", [&](const std::string& path) {
        return platform::CreateSymbolicLink(path, host_target->path_);
    });
}

StorageStatus NTFS_DIR_ENTRY::dump(int indent, bool recurse) const {
    if (const StorageStatus status = BASE_DIR_ENTRY::dump(indent, recurse)) return status;
    DumpWriter(indent, "NTFS_DIR_ENTRY").Line("mFullPath: " + path_);
    return kNone;
}
