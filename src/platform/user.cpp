/*
 * Tells which user the process acts as and keeps a folder for that user alone.
 */
#include "platform/user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_call.h"

namespace platform {

std::uint32_t UserID() { return geteuid(); }

Errno EnsurePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) return errno;

    struct stat status {};
    // lstat looks at a link itself, so even a link to a folder ends in ENOTDIR.
    if (lstat(path.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    if (status.st_uid != geteuid()) return EACCES;
    // Mode 0755 becomes 0700.
    return (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 ? 0 : ErrorOf(chmod(path.c_str(), S_IRWXU));
}

bool ErrorOutputIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace platform
