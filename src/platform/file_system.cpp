/*
 * Wraps the system's path calls so that each failure comes back as a value, mostly an errno, and
 * none as an exception of its own. Queries go through statx or stat, and changes map to one system
 * call where the kernel has a fitting one. Renaming without replacing is the exception: where the
 * file system lacks the flag, it takes a lock on the target folder, looks for a namesake and then
 * renames. That lock is advisory, so it only orders programs that take it as well.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/interruption.h"
#include "platform/system_call.h"

namespace platform {
namespace {

// The process's umask narrows both.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;

// A file counts as read-only when all three of these are clear, whoever asks.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// One number compares more simply than two fields: 2 seconds and 5 nanoseconds give 2'000'000'005.
std::int64_t NanosecondsOf(const statx_timestamp& time) {
    return time.tv_sec * std::int64_t{1'000'000'000} + time.tv_nsec;
}

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    return S_ISBLK(mode) ? FileKind::BlockDevice : FileKind::Other;
}

// UTIME_OMIT tells utimensat to leave that time alone, and the seconds beside it are then ignored.
timespec TimeOrUnchanged(std::optional<std::int64_t> seconds) {
    return {.tv_sec = seconds.value_or(0), .tv_nsec = seconds ? 0 : UTIME_OMIT};
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can be opened as a
// folder in each case.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Another process's lock gives no sign when it goes, so a wait for it looks again this often; between two
// looks an interruption of the process ends the wait.
constexpr int kLockLookMilliseconds = 20;

/// Held by every renaming into a folder whose file system cannot rename without replacing, from the look
/// for a namesake to the renaming, so that no other renaming puts one there between the two. Where the file
/// system locks nothing, the renaming goes on without.
class FolderRenameLock {
public:
    explicit FolderRenameLock(const std::string& folder)
        : descriptor_(Uninterrupted(open, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // A folder that did not open skips the loop, and the renaming goes on without the lock. So
        // it does after an error other than "held by another" or "cut short by a signal", as from
        // a file system without locks.
        while (descriptor_ >= 0 && flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (InterruptionRaised()) {
                interrupted_ = true;
                break;
            }
            // With no descriptors to watch, poll is a plain sleep, which a signal cuts short so
            // that the interruption is seen at once.
            poll(nullptr, 0, kLockLookMilliseconds);
        }
    }
    FolderRenameLock(const FolderRenameLock&) = delete;
    FolderRenameLock& operator=(const FolderRenameLock&) = delete;
    // Closing the folder lets the lock go.
    ~FolderRenameLock() {
        if (descriptor_ >= 0) close(descriptor_);
    }

    /// The process was interrupted while another held the lock.
    bool Interrupted() const { return interrupted_; }

private:
    int descriptor_;
    bool interrupted_ = false;
};

}  // namespace

// Asks for the birth time too and reads the returned mask to learn whether it was given, since a
// file system may leave it out without failing the call.
Result<FileInfo> GetFileInfo(const std::string& path) {
    struct statx status {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return {errno};
    return {0,
            {.kind = KindOf(status.stx_mode),
             .device = makedev(status.stx_dev_major, status.stx_dev_minor),
             .represented_device = makedev(status.stx_rdev_major, status.stx_rdev_minor),
             .inode = status.stx_ino,
             .size = static_cast<std::int64_t>(status.stx_size),
             .created = (status.stx_mask & STATX_BTIME ? status.stx_btime : status.stx_mtime).tv_sec,
             .accessed = status.stx_atime.tv_sec,
             .modified = status.stx_mtime.tv_sec,
             .read_only = (status.stx_mode & kWriteBits) == 0}};
}

// Unlike GetFileInfo, this keeps the nanoseconds and the inode's change time, so two writes within
// one second can still differ.
std::optional<FileVersion> GetFileVersion(const std::string& path) {
    struct statx status {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &status) != 0) return std::nullopt;
    if (!S_ISREG(status.stx_mode)) return std::nullopt;
    return FileVersion{.device = makedev(status.stx_dev_major, status.stx_dev_minor),
                       .inode = status.stx_ino,
                       .size = static_cast<std::int64_t>(status.stx_size),
                       .modified = NanosecondsOf(status.stx_mtime),
                       .changed = NanosecondsOf(status.stx_ctime)};
}

// A path that cannot be examined leaves the default kind, Other, and so answers false.
bool IsFolder(const std::string& path) { return GetFileInfo(path).value.kind == FileKind::Folder; }

bool IsSymbolicLink(const std::string& path) {
    // lstat looks at the link itself, where stat would describe its target, so a dangling link is
    // recognised too.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// AT_EACCESS checks with the effective user and group, which are those that a real open would use.
bool CanWrite(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

Result<std::string> RealPath(const std::string& path) {
    // Given no buffer, realpath allocates the result with malloc, hence the deleter. It fails when
    // a part of the path does not exist.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real) return {errno};
    return {0, real.get()};
}

Result<std::vector<std::string>> ListFolder(const std::string& path) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), &closedir);
    if (!folder) return {errno};

    std::vector<std::string> names;
    while (true) {
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // it is cleared before each call.
        errno = 0;
        const dirent* entry = readdir(folder.get());
        // After a failure the names read so far go back along with the error.
        if (!entry) return {errno, std::move(names)};
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
}

Errno SetFileTimes(const std::string& path, std::optional<std::int64_t> accessed,
                   std::optional<std::int64_t> modified) {
    // utimensat expects the access time first and the modification time second.
    const timespec times[] = {TimeOrUnchanged(accessed), TimeOrUnchanged(modified)};
    return ErrorOf(utimensat(AT_FDCWD, path.c_str(), times, 0));
}

Errno SetReadOnly(const std::string& path, bool read_only) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return errno;
    // With nothing to change, chmod is not called, so a process that does not own the file
    // succeeds here too.
    if (read_only == ((status.st_mode & kWriteBits) == 0)) return 0;

    // Keeps the set-ID and sticky bits and drops the file type. Making a file writable gives the
    // right to its owner alone: 0664 turns into 0444, and back into 0644.
    const mode_t mode = status.st_mode & ALLPERMS;
    return ErrorOf(chmod(path.c_str(), read_only ? mode & ~kWriteBits : mode | S_IWUSR));
}

Errno CopyPermissions(const std::string& from, const std::string& to) {
    struct stat status {};
    if (stat(from.c_str(), &status) != 0) return errno;
    // Tries owner and group together, then the group alone, as -1 leaves the owner as it is. If
    // both fail, the permissions are still copied.
    for (const uid_t owner : {status.st_uid, static_cast<uid_t>(-1)}) {
        if (chown(to.c_str(), owner, status.st_gid) == 0) break;
    }
    // The set-ID and sticky bits are left behind: 04755 arrives as 0755.
    return ErrorOf(chmod(to.c_str(), status.st_mode & ACCESSPERMS));
}

Errno CreateEmptyFile(const std::string& path) {
    const int descriptor =
        Uninterrupted(open, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    return ErrorOf(descriptor < 0 ? descriptor : close(descriptor));
}

Errno CreateFolder(const std::string& path) { return ErrorOf(mkdir(path.c_str(), kNewFolderMode)); }

Errno CreateSymbolicLink(const std::string& path, const std::string& target) {
    return ErrorOf(symlink(target.c_str(), path.c_str()));
}

Errno Rename(const std::string& from, const std::string& to) {
    const Errno error = ErrorOf(renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
    // Success and ordinary refusals such as EEXIST end here; these two can mean that the flag is
    // unknown.
    if (error != EINVAL && error != ENOSYS) return error;

    // Network file systems and many of FUSE, exFAT's among them, do not know the flag.
    const FolderRenameLock lock(FolderOf(to));
    if (lock.Interrupted()) return EINTR;
    struct stat status {};
    // A dangling link also takes the name, which stat would miss. The lock is held until the
    // renaming has returned.
    return lstat(to.c_str(), &status) == 0 ? EEXIST : RenameOver(from, to);
}

Errno RenameOver(const std::string& from, const std::string& to) {
    return ErrorOf(std::rename(from.c_str(), to.c_str()));
}

// The C library's remove serves files and empty folders alike.
Errno Remove(const std::string& path) { return ErrorOf(std::remove(path.c_str())); }

Errno SyncToMedium(const std::string& path) {
    // Read access is enough to sync, and a folder cannot be opened for writing.
    const int descriptor = Uninterrupted(open, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    const Errno error = SyncDescriptor(descriptor);
    close(descriptor);
    return error;
}

// The kernel keeps this link pointing at the running program, so neither the arguments nor the
// search path matter.
Result<std::string> ExecutablePath() { return RealPath("/proc/self/exe"); }

std::string TemporaryFolder() {
    const char* chosen = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, since its meaning would change with the working folder.
    return chosen && chosen[0] == '/' ? chosen : P_tmpdir;
}

// Applies to the whole process: relative paths in all its threads resolve from the new folder
// afterwards.
Errno SetWorkingFolder(const std::string& path) { return ErrorOf(chdir(path.c_str())); }

}  // namespace platform
