#include "storage/files/file_utilities.h"

#include <limits>
#include <stdexcept>

#include "core/os/time.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "platform/file_system.h"
#include "storage/files/file_copy.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/file_channel.h"
#include "storage/fs/value_or_throw.h"

using namespace StorageErr;

namespace {

constexpr char kSupportFolder[] = "Velmosys";
constexpr std::size_t kLongestVersionedName = 31;
constexpr std::uint32_t kMillisecondsPerNameTick = 100;

const std::string& ProgramFolder() {
    static const std::string folder = [] {
        const auto [error, path] = platform::ExecutablePath();
        if (error) throw QK_X(QK_X::kFamily_TRQSErr, error, StorageStatusText(error));
        return GetDirectoryPath(path);
    }();
    return folder;
}

FileSpec FollowLink(const FileSpec& file) {
    return file.Exists() && file.IsAlias() ? file.ResolveAlias() : file;
}

void ThrowIfSystemError(platform::Errno error, const FileSpec& file) {
    ThrowIfFailed(StatusOfSystemError(error), file);
}

const FileSpec& Replaceable(const FileSpec& file) {
    if (!file.Valid()) FileError::ThrowFileError(kVolumeNotFound, file);
    if (!file.Exists()) return file;
    if (platform::GetFileInfo(file.FullPath()).value.kind != platform::FileKind::Regular) {
        FileError::ThrowFileError(kNotAFile, file);
    }
    // Renaming asks only for the right to write to the folder.
    if (file.IsWriteLocked()) FileError::ThrowFileError(kAccessDenied, file);
    return file;
}

/// Takes bytes off the end of the base name, and off the extension only when that is not enough.
std::string Shortened(const std::string& name, std::size_t max_bytes) {
    const std::string base = GetBaseName(name);
    const std::string extension = name.substr(base.size());
    if (extension.size() >= max_bytes) return std::string(unicode::FirstBytes(name, max_bytes));
    return std::string(unicode::FirstBytes(base, max_bytes - extension.size())) + extension;
}

}  // namespace

namespace FileUtilities {

FileSpec LocateFile(const std::string& name) { return FileSpec(AddPathComponent(ProgramFolder(), name)); }

FileSpec GetEmbeddedFile(const std::string& name) {
    const FileSpec beside_program = LocateFile(name);
    return FollowLink(beside_program.Exists() ? beside_program
                                              : LocateFile(AddPathComponent(kSupportFolder, name)));
}

bool EmbeddedFileExists(const std::string& name) { return GetEmbeddedFile(name).Exists(); }

void CreateDirectory(const std::string& path) { FileSpec(path).CreateDirectoryUnlessThere(); }

void CreateDirectoryHierarchy(const std::string& path) {
    FileSpec(path).CreateParentDirectories();
    CreateDirectory(path);
}

void CopyFile(const FileSpec& source, const FileSpec& destination, TransferStatus* status) {
    CopyFileAndInfo(source, destination, status);
}

void CopyDirectory(const FileSpec& source, const FileSpec& destination, TransferStatus* status) {
    CopyFolderTree(source, destination, status);
}

FileSpec GetTempDirectory() { return FileSpec(platform::TemporaryFolder()); }

std::int64_t GetFreeBytesOnDisk(const std::string& path) { return FileSpec(path).GetFreeBytesOnDisk(); }

void SetTypeAndCreator(const std::string& path, std::uint32_t type, std::uint32_t creator) {
    FileSpec(path).SetTypeAndCreator(type, creator);
}

FileReplacement::FileReplacement(const FileSpec& file)
    : file_(FollowLink(file)),
      draft_(DraftPlace(Replaceable(file_).Parent(), file_), platform::FileKind::Regular, file_) {
    // Before anything is written, which may be private. File systems without permissions refuse, harmlessly.
    if (file_.Exists()) platform::CopyPermissions(file_.FullPath(), Draft().FullPath());
}

FileReplacement::~FileReplacement() {
    // Only a replacement that failed, or was given up, gets here, and its own failure is what is reported; a
    // draft that cannot be removed is left beside the file, which stays as it was.
    if (!committed_) static_cast<void>(Draft().GetDirEntry().remove());
}

void FileReplacement::Commit(std::optional<std::int64_t> expected_size, IfExists if_exists) {
    const std::string draft = Draft().FullPath();
    ThrowIfSystemError(platform::SyncToMedium(draft), file_);
    if (expected_size && Draft().FileSize() != *expected_size)
        FileError::ThrowFileError(kDiskWriteError, file_);
    const std::string file = file_.FullPath();
    ThrowIfSystemError(
        if_exists == IfExists::Replace ? platform::RenameOver(draft, file) : platform::Rename(draft, file),
        file_);
    committed_ = true;
    draft_.Release();

    // The file has been replaced whatever this answers, and not every folder can be synchronised.
    platform::SyncToMedium(file_.RootPath());
}

std::optional<FileSpec> FolderIterator::GetFirstEntry() {
    children_.reset();
    next_ = 0;
    return GetNextEntry();
}

std::optional<FileSpec> FolderIterator::GetNextEntry() {
    if (!children_) children_ = folder_.GetChildren();
    if (next_ == children_->size()) return std::nullopt;
    return (*children_)[next_++];
}

}  // namespace FileUtilities

void DeleteFolderAndContents(const FileSpec& folder) { folder.DeleteFolderAndContents(); }

std::vector<std::uint8_t> GetBinaryFileData(const FileSpec& file) {
    FileChannel channel = file.OpenFileChannel(OpenMode::kRead);
    const std::int64_t size = channel.GetEof();
    if (size > std::numeric_limits<std::int32_t>::max())
        throw std::range_error("GetBinaryFileData: File too big!");

    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    data.resize(channel.Read(data));
    return data;
}

void SetBinaryFileData(const FileSpec& file, std::span<const std::uint8_t> data) {
    FileUtilities::FileReplacement replacement(file);
    FileChannel channel = replacement.Draft().OpenFileChannel(OpenMode::kWrite);
    channel.Write(data);
    channel.Close();
    replacement.Commit(std::ssize(data));
}

std::string IncrementNumberedName(const std::string& name) {
    const std::size_t mark = name.rfind('_');
    const bool numbered = mark != std::string::npos && name[mark + 1] >= '1' && name[mark + 1] <= '9';
    const std::int32_t number = numbered ? StringUtils::ToLong(name.substr(mark + 1)) : 0;
    // A number too large to count on from is part of the stem.
    if (!numbered || number == std::numeric_limits<std::int32_t>::max()) return name + "_1";
    return name.substr(0, mark + 1) + std::to_string(number + 1);
}

FileSpec MakeUniqueFileSpec(const FileSpec& folder, std::string_view prefix, std::string_view extension) {
    const std::uint32_t tick = static_cast<std::uint32_t>(GetMilliSeconds()) / kMillisecondsPerNameTick;
    const std::string stem = std::string(prefix) + "-" + std::to_string(tick);
    const std::string suffix = extension.empty() ? "" : "." + std::string(extension);
    for (int number = 0;; ++number) {
        FileSpec file = folder.Lookup(stem + (number == 0 ? "" : "_" + std::to_string(number)) + suffix);
        if (!file.Exists()) return file;
    }
}

void MakeVersionedCopy(const std::string& path, std::int16_t version, TransferStatus* status) {
    const FileSpec file(path);
    const std::string suffix = ".v" + std::to_string(version);
    const std::string name = Shortened(file.LeafName(), kLongestVersionedName - suffix.size()) + suffix;
    CopyFileAndInfo(file, FileSpec(file.RootPath() + name), status);
}
