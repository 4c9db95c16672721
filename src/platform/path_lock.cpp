#include "platform/path_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/system_call.h"

namespace platform {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Result<PathLock> PathLock::Take(const std::string& path, Kind kind) {
    // Opening for reading works for folders too, and with O_NONBLOCK a FIFO of that name cannot hang us.
    const int descriptor =
        Uninterrupted(open, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return {errno};
    PathLock lock(descriptor);

    if (flock(descriptor, (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) return {errno};
    // Between the opening and the lock another process may have removed the file and made a new one there.
    struct stat locked {};
    struct stat named {};
    if (fstat(descriptor, &locked) != 0) return {errno};
    if (lstat(path.c_str(), &named) != 0) return {errno == ENOENT ? EWOULDBLOCK : errno};
    if (!SameFile(locked, named)) return {EWOULDBLOCK};
    return {0, std::move(lock)};
}

void PathLock::Release() {
    if (descriptor_ != kNone) close(std::exchange(descriptor_, kNone));
}

}  // namespace platform
