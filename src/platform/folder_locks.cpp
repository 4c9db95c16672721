/*
 * Opens the folders first, sorts them by identity in a map, and only then locks them in that
 * order. The descriptors carry the locks, so closing them in the destructor releases all.
 */
#include "platform/folder_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/system_call.h"

namespace platform {

FolderLocks::FolderLocks(const std::vector<std::string>& paths, const std::function<void()>& on_wait) {
    for (const std::string& path : paths) {
        const int descriptor = Uninterrupted(open, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) continue;

        struct stat status {};
        const bool is_new = fstat(descriptor, &status) == 0 &&
                            descriptors_.try_emplace({status.st_dev, status.st_ino}, descriptor).second;
        if (!is_new) close(descriptor);
    }
    bool waited = false;
    for (const auto& [identity, descriptor] : descriptors_) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) continue;
        if (!waited && on_wait) on_wait();
        waited = true;
        // The first try only shows whether a wait is needed; this one blocks.
        Uninterrupted(flock, descriptor, LOCK_EX);
    }
}

FolderLocks::~FolderLocks() {
    for (const auto& [identity, descriptor] : descriptors_) close(descriptor);
}

}  // namespace platform
