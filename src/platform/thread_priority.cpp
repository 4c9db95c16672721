#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

Errno LowerThreadPriority() {
    // On this system a thread's nice value is its own, set through its thread id.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (nice == -1 && errno != 0) return errno;
    if (setpriority(PRIO_PROCESS, thread, nice + 1) != 0) return errno;
    return 0;
}

}  // namespace platform
