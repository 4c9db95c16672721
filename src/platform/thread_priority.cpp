#include "platform/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

/// The highest nice value, which the kernel gives to any request above it.
constexpr int kLowestNice = 19;

}  // namespace

Errno LowerThreadPriority() {
    // On this system a thread's nice value and scheduling class are its own, set through its thread id.
    const auto thread = static_cast<pid_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (nice == -1 && errno != 0) return errno;
    if (nice < kLowestNice) {
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice + 1) != 0) return errno;
        return 0;
    }
    // No nice value lies below this one; the idle class does, and any thread may enter it.
    const sched_param idle{.sched_priority = 0};
    if (sched_setscheduler(thread, SCHED_IDLE, &idle) != 0) return errno;
    return 0;
}

}  // namespace platform
