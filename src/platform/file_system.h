#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

// Files and folders by path. Symbolic links are followed unless an operation says otherwise.
namespace platform {

enum class FileKind { Regular, Folder, BlockDevice, Other };

/// Times are seconds since 1970, UTC.
struct FileInfo {
    FileKind kind = FileKind::Other;
    std::uint64_t device = 0;              ///< Of the file system that holds the file.
    std::uint64_t represented_device = 0;  ///< Of a device node.
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t created = 0;  ///< The modification time, where the file system keeps no birth time.
    std::int64_t accessed = 0;
    std::int64_t modified = 0;
    bool read_only = false;  ///< Nobody has the permission to write.
};

Result<FileInfo> GetFileInfo(const std::string& path);

/// What tells one content of a regular file from another without reading it: a write, a truncation, a
/// rename over it or a change of its times gives it another version, unless it comes within the same tick
/// of the file system's clock as the last and keeps the size. Times are nanoseconds since 1970.
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;  ///< The inode's change time, which no program can set.
    bool operator==(const FileVersion&) const = default;
};

/// Empty for anything but a regular file.
std::optional<FileVersion> GetFileVersion(const std::string& path);

bool IsFolder(const std::string& path);
bool IsSymbolicLink(const std::string& path);
/// Whether this process may write to the file.
bool CanWrite(const std::string& path);
/// The path without links, "." and "..".
Result<std::string> RealPath(const std::string& path);
/// The names in a folder, in no order and without "." and "..".
Result<std::vector<std::string>> ListFolder(const std::string& path);

/// A time that is not given stays as it is.
Errno SetFileTimes(const std::string& path, std::optional<std::int64_t> accessed,
                   std::optional<std::int64_t> modified);
Errno SetReadOnly(const std::string& path, bool read_only);
/// Copies the owner too, as far as this process may.
Errno CopyPermissions(const std::string& from, const std::string& to);

// These fail when the name is taken.
Errno CreateEmptyFile(const std::string& path);
Errno CreateFolder(const std::string& path);
Errno CreateSymbolicLink(const std::string& path, const std::string& target);
/// Where the file system cannot refuse to replace, another renaming into the folder is waited for, and an
/// interruption of the process during that wait answers EINTR, with nothing renamed.
Errno Rename(const std::string& from, const std::string& to);

/// Renames in one step, over whatever file is at `to`.
Errno RenameOver(const std::string& from, const std::string& to);
/// Removes a file, an empty folder, or a link itself.
Errno Remove(const std::string& path);
/// Waits until a file's data, or a folder's names, are on the medium.
Errno SyncToMedium(const std::string& path);

Result<std::string> ExecutablePath();
std::string TemporaryFolder();
Errno SetWorkingFolder(const std::string& path);

}  // namespace platform
