#include "storage/files/file_spec.h"

#include <limits>

#include "core/util/byte_order.h"
#include "core/util/four_cc.h"
#include "core/util/path_strings.h"
#include "core/util/wide_path_strings.h"
#include "storage/files/file_copy.h"
#include "storage/files/folder_trail.h"
#include "storage/fs/base/base_dir_entry.h"
#include "storage/fs/file_channel.h"
#include "storage/fs/qdx_server.h"
#include "storage/fs/value_or_throw.h"

using namespace StorageErr;

namespace {

constexpr std::uint32_t kUnknownCode = FourCC("????");
constexpr std::size_t kCreatorOffset = 4;

/// Whether a status only says that nothing is at a path now.
bool IsAbsence(StorageStatus status) {
    return status == kFileNotFound || status == kVolumeNotFound || status == kNoDisk;
}

/// Names the outcome of a search from `origin`, which may have found nothing.
FileSpec SpecOf(const StorageResult<QDX_DIR_ENTRY>& search, const FileSpec& origin) {
    if (!IsAbsence(search.status)) ThrowIfFailed(search.status, origin);
    return FileSpec(search.value);
}

FileSpec WithSuffix(const FileSpec& file, std::string_view suffix) {
    return FileSpec(ReplaceExtension(file.FullPath(), suffix));
}

/// A disc lists each folder itself and its parent, and may hold any name at all.
bool IsNoChild(const FileSpec& record) {
    if (record.GetDirEntry().getVolumeType() == COMMON_ALL::VT_NTFS) return false;
    const std::string name = record.LeafName();
    return name.empty() || name == "\x01" || name == "." || name == ".." ||
           name.find(kPathSeparator) != std::string::npos || name.find('\0') != std::string::npos;
}

FileSpec FindBelow(const FolderTrail& trail, const std::string& name) {
    if (FileSpec own = trail.folder.Lookup(name); own.Exists()) return own;
    for (const FileSpec& child : trail.folder.GetChildren()) {
        if (!child.IsDirectory() || trail.Passes(child)) continue;
        if (FileSpec found = FindBelow({child, &trail}, name); found.Valid()) return found;
    }
    return {};
}

std::int64_t SizeBelow(const FolderTrail& trail, bool recursive) {
    std::int64_t size = 0;
    for (const FileSpec& child : trail.folder.GetChildren()) {
        if (child.IsFile()) {
            size += child.Exists() ? child.FileSize() : 0;  // A link may lead nowhere.
        } else if (recursive && !trail.Passes(child)) {
            size += SizeBelow({child, &trail}, recursive);
        }
    }
    return size;
}

}  // namespace

FileSpec::FileSpec(const std::string& path) { *this = path; }

FileSpec::FileSpec(const QDX_DIR_ENTRY& entry) : entry_(entry), path_(PathFromEntry()) {}

FileSpec& FileSpec::operator=(const std::string& path) {
    if (path.empty()) {
        path_.clear();
        return *this;
    }
    const auto [status, entry] = QDX_SERVER().lookup(path);
    if (!IsAbsence(status)) ThrowIfFailed(status, path);
    return *this = entry;
}

FileSpec& FileSpec::operator=(const QDX_DIR_ENTRY& entry) { return *this = FileSpec(entry); }

FileSpec::Nearness FileSpec::CompareLocation(const FileSpec& other) const {
    if (*this == other) return Nearness::SameFile;
    if (RootPath() == other.RootPath()) return Nearness::SameFolder;
    return GetVolumeName() == other.GetVolumeName() ? Nearness::SameVolume : Nearness::Unrelated;
}

bool FileSpec::IsSameFileAs(const FileSpec& other) const {
    if (!Valid() || !other.Valid()) return false;
    const auto mine = entry_.get()->getIdentity();
    const auto theirs = other.entry_.get()->getIdentity();
    return mine.ok() && theirs.ok() && mine.value == theirs.value;
}

bool FileSpec::Valid() const { return entry_.isValid() == kNone; }

bool FileSpec::Exists() const {
    if (!Valid()) return false;
    const auto [status, exists] = entry_.exists();
    if (status && !IsAbsence(status)) throw QK_X(QK_X::kFamily_TRQSErr, status, StorageStatusText(status));
    return exists;
}

bool FileSpec::IsAvailable() {
    const auto [status, entry] = QDX_SERVER().lookup(path_);
    if (!IsAbsence(status)) ThrowIfFailed(status, path_);
    if (entry.get()) entry_ = entry;
    return status == kNone;
}

bool FileSpec::IsDirectory() const { return ValueOrThrow(entry_.isDirectory(), *this); }

bool FileSpec::IsRoot() const { return ValueOrThrow(entry_.isRoot(), *this); }

std::string FileSpec::FullPath() const { return Valid() ? ValueOrThrow(entry_.getPathName()) : ""; }

std::u16string FileSpec::FullPathw() const { return Valid() ? ValueOrThrow(entry_.getPathNamew()) : u""; }

std::string FileSpec::LeafName() const { return Valid() ? ValueOrThrow(entry_.getName()) : ""; }

std::u16string FileSpec::LeafNamew() const { return Valid() ? ValueOrThrow(entry_.getNamew()) : u""; }

std::string FileSpec::RootPath() const { return GetDirectoryPath(FullPath()); }

std::u16string FileSpec::RootPathw() const { return GetDirectoryPathw(FullPathw()); }

std::string FileSpec::BaseName() const { return GetBaseName(LeafName()); }

std::u16string FileSpec::BaseNamew() const { return GetBaseNamew(LeafNamew()); }

std::string FileSpec::Extension() const { return GetExtension(LeafName()); }

std::u16string FileSpec::Extensionw() const { return GetExtensionw(LeafNamew()); }

std::u16string FileSpec::FirstComponentw() const { return GetRootPathw(FullPathw()); }

std::string FileSpec::CachedPath() const { return Valid() ? path_ : ""; }

std::string FileSpec::PathFromEntry() const { return Valid() ? entry_.getPathName().value : ""; }

FileSpec FileSpec::MakeShortcutSpec() const { return WithSuffix(*this, FileSuffix::kShortcut); }
FileSpec FileSpec::MakeSessionFileSpec() const { return WithSuffix(*this, FileSuffix::kSessionFile); }
FileSpec FileSpec::MakeSessionFolderSpec() const { return WithSuffix(*this, FileSuffix::kSessionFolder); }
FileSpec FileSpec::MakeVCDSessionFolderSpec() const {
    return WithSuffix(*this, FileSuffix::kVCDSessionFolder);
}
FileSpec FileSpec::MakeSVCDSessionFolderSpec() const {
    return WithSuffix(*this, FileSuffix::kSVCDSessionFolder);
}
FileSpec FileSpec::MakePSDSessionFolderSpec() const {
    return WithSuffix(*this, FileSuffix::kPSDSessionFolder);
}
FileSpec FileSpec::MakeM2VSpec() const { return WithSuffix(*this, FileSuffix::kM2V); }
FileSpec FileSpec::MakeMPEGSpec() const { return WithSuffix(*this, FileSuffix::kMPEG); }
FileSpec FileSpec::MakeMPASpec() const { return WithSuffix(*this, FileSuffix::kMPA); }
FileSpec FileSpec::MakeABSSpec() const { return WithSuffix(*this, FileSuffix::kABS); }
FileSpec FileSpec::MakeBINSpec() const { return WithSuffix(*this, FileSuffix::kBIN); }
FileSpec FileSpec::MakeWAVSpec() const { return WithSuffix(*this, FileSuffix::kWAV); }
FileSpec FileSpec::MakeAC3Spec() const { return WithSuffix(*this, FileSuffix::kAC3); }

QDX_VOLUME FileSpec::GetVolume() const { return ValueOrThrow(entry_.getVolume(), *this); }

std::string FileSpec::GetVolumeName() const { return Valid() ? ValueOrThrow(GetVolume().getName()) : ""; }

bool FileSpec::IsRemoveable() const { return ValueOrThrow(GetVolume().isRemovable(), *this); }

bool FileSpec::IsRemote() const { return ValueOrThrow(GetVolume().isRemote(), *this); }

std::int64_t FileSpec::GetFreeBytesOnDisk() const {
    return ValueOrThrow(GetVolume().getCapacity(), *this).FreeBytes();
}

std::int32_t FileSpec::CreationDate() const { return ValueOrThrow(entry_.getCreationDate(), *this); }

void FileSpec::SetCreationDate(std::int32_t date) const {
    ThrowIfFailed(entry_.setCreationDate(date), *this);
}

std::int32_t FileSpec::ModifiedDate() const { return ValueOrThrow(entry_.getModifiedDate(), *this); }

void FileSpec::SetModifiedDate(std::int32_t date) const {
    ThrowIfFailed(entry_.setModifiedDate(date), *this);
}

std::int32_t FileSpec::BackupDate() const { return ValueOrThrow(entry_.getBackupDate(), *this); }

void FileSpec::SetBackupDate(std::int32_t date) const { ThrowIfFailed(entry_.setBackupDate(date), *this); }

std::uint32_t FileSpec::Attributes() const { return ValueOrThrow(entry_.getAttributes(), *this); }

void FileSpec::SetAttributes(std::uint32_t attributes) const {
    ThrowIfFailed(entry_.setAttributes(attributes), *this);
}

std::uint32_t FileSpec::Access() const { return ValueOrThrow(entry_.GetAccess(), *this); }

bool FileSpec::IsWriteLocked() const {
    // The superuser has access to everything, but means a read-only mark as much as anybody.
    return (Access() & EntryAccess::kWrite) == 0 || (Attributes() & EntryAttribute::kReadOnly) != 0;
}

std::string FileSpec::TextInfo() const { return ValueOrThrow(entry_.getTextInfo(), *this); }

void FileSpec::SetTextInfo(const std::string& text) const { ThrowIfFailed(entry_.setTextInfo(text), *this); }

FinderInfo::Basic FileSpec::GetFinderInfo() const {
    return ValueOrThrow(entry_.getFinderInfo(), *this).basic;
}

FinderInfo::Extended FileSpec::GetExtendedFinderInfo() const {
    return ValueOrThrow(entry_.getFinderInfo(), *this).extended;
}

void FileSpec::SetFinderInfo(const FinderInfo::Basic& info) const {
    ThrowIfFailed(entry_.setFinderInfo({info, GetExtendedFinderInfo()}), *this);
}

void FileSpec::SetExtendedFinderInfo(const FinderInfo::Extended& info) const {
    ThrowIfFailed(entry_.setFinderInfo({GetFinderInfo(), info}), *this);
}

FileSpec::TypeAndCreator FileSpec::GetTypeAndCreator() const {
    if (!CheckVolumeFeatures(VolumeFeature::kFinderInfo)) return {kUnknownCode, kUnknownCode};
    const FinderInfo::Basic info = GetFinderInfo();
    return {LoadBigEndian<std::uint32_t>(info.data()), LoadBigEndian<std::uint32_t>(&info[kCreatorOffset])};
}

void FileSpec::SetTypeAndCreator(std::uint32_t type, std::uint32_t creator) const {
    if (!CheckVolumeFeatures(VolumeFeature::kFinderInfo)) return;
    FinderInfo::Basic info = GetFinderInfo();
    StoreBigEndian(info.data(), type);
    StoreBigEndian(&info[kCreatorOffset], creator);
    SetFinderInfo(info);
}

void FileSpec::CopyInfoFrom(const FileSpec& source) const {
    ThrowIfFailed(entry_.copyInfo(source.entry_), *this);
}

std::int64_t FileSpec::FileSize() const { return ValueOrThrow(entry_.getLogicalSize(), *this); }

void FileSpec::SetFileSize(std::int64_t size) const { ThrowIfFailed(entry_.setLogicalSize(size), *this); }

std::int64_t FileSpec::ResourceSize() const { return ValueOrThrow(entry_.getRsrcLogicalSize(), *this); }

std::int64_t FileSpec::GetMediaByteLocation() const {
    return ValueOrThrow(entry_.getMediaByteLocation(), *this);
}

FileChannel FileSpec::OpenFileChannel(std::uint32_t mode) const {
    return FileChannel(ValueOrThrow(entry_.open(mode), *this));
}

bool FileSpec::IsAlias() const { return ValueOrThrow(entry_.isAlias(), *this); }

std::string FileSpec::AliasPath() const { return entry_.getAlias().value; }

FileSpec FileSpec::ResolveAlias() const { return FileSpec(ValueOrThrow(entry_.resolveAlias(), *this)); }

void FileSpec::CreateAlias(const FileSpec& target) const {
    ThrowIfFailed(entry_.createAliasFile(target.entry_), *this);
}

void FileSpec::CreateFile() const { ThrowIfFailed(entry_.createFile(), *this); }

void FileSpec::CreateDirectory() const { ThrowIfFailed(entry_.createDirectory(), *this); }

void FileSpec::CreateDirectoryUnlessThere() const {
    // Another process may make the same folder at the same moment: a folder there by then will do.
    const StorageStatus status = entry_.createDirectory();
    if (status == StorageErr::kNameExists && IsDirectory()) return;
    ThrowIfFailed(status, *this);
}

void FileSpec::CreateParentDirectories() const {
    if (Exists()) return;
    const FileSpec parent = Parent();
    if (parent.Exists()) return;
    parent.CreateParentDirectories();
    parent.CreateDirectoryUnlessThere();
}

void FileSpec::Delete() const {
    const StorageStatus status = entry_.remove();
    if (status != kFileNotFound) ThrowIfFailed(status, *this);
}

void FileSpec::DeleteFolderAndContents() const {
    if (!Valid()) return;
    if (IsDirectory() && !IsAlias()) {
        for (const FileSpec& child : GetChildren()) child.DeleteFolderAndContents();
    }
    Delete();
}

void FileSpec::Move(const FileSpec& target) {
    if (!Valid() || !target.Valid()) QK_X::ThrowDVDErr(kParameterError);
    const FileSpec folder = target.Parent();
    ThrowIfFailed(folder.Valid() ? entry_.moveTo(folder.entry_, target.LeafName()) : kParameterError, target);
    path_ = PathFromEntry();
}

void FileSpec::Copy(const FileSpec& source) const { CopyFolderTree(source, *this); }

FileSpec FileSpec::Parent() const { return SpecOf(entry_.getParent(), *this); }

FileSpec FileSpec::Lookup(const std::string& name) const {
    // Finding nothing is no failure here, but a missing disc is.
    const StorageResult<QDX_DIR_ENTRY> search = entry_.lookup(name);
    if (search.status == kNoDisk) FileError::ThrowFileError(kNoDisk, *this);
    return SpecOf(search, *this);
}

std::int32_t FileSpec::EntryCount() const { return ValueOrThrow(entry_.getEntryCount(), *this); }

std::vector<FileSpec> FileSpec::GetChildren() const {
    std::vector<FileSpec> children = GetChildren(0, std::numeric_limits<std::int32_t>::max());
    std::erase_if(children, IsNoChild);
    return children;
}

std::vector<FileSpec> FileSpec::GetChildren(std::int32_t first, std::int32_t count) const {
    if (!Exists()) FileError::ThrowFileError(kFileNotFound, *this);
    if (IsFile()) FileError::ThrowFileError(kNotADirectory, *this);
    const std::vector<QDX_DIR_ENTRY> entries = ValueOrThrow(entry_.getEntries(first, count), *this);
    return std::vector<FileSpec>(entries.begin(), entries.end());
}

void FileSpec::SetEnumerating(bool enumerating) const {
    QK_X::ThrowIfStorageError(entry_.isValid());
    QK_X::ThrowIfStorageError(entry_.setEnumerating(enumerating));
}

FileSpec FileSpec::FindInTree(const std::string& name) const {
    if (IsFile()) FileError::ThrowFileError(kNotADirectory, *this);
    return FindBelow({*this}, name);
}

std::int64_t FileSpec::GetDirectorySize(bool recursive) const {
    return IsFile() ? FileSize() : SizeBelow({*this}, recursive);
}
