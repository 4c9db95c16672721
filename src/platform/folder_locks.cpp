#include "platform/folder_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/system_call.h"

namespace platform {

FolderLocks::FolderLocks(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const int descriptor = Uninterrupted(open, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) continue;

        struct stat status {};
        const bool is_new = fstat(descriptor, &status) == 0 &&
                            descriptors_.try_emplace({status.st_dev, status.st_ino}, descriptor).second;
        if (!is_new) close(descriptor);
    }
    for (const auto& [identity, descriptor] : descriptors_) Uninterrupted(flock, descriptor, LOCK_EX);
}

FolderLocks::~FolderLocks() {
    for (const auto& [identity, descriptor] : descriptors_) close(descriptor);
}

}  // namespace platform
