#include "platform/encoding/child_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>

#include "platform/ffmpeg/library_log.h"
#include "platform/system_call.h"

namespace platform::encoding {
namespace {

// Waits up to `longest` for `child` to end, and answers how it ended. A child that does not end in time,
// or that cannot be watched, is killed; it is reaped on every path. The kill goes through the child's own
// descriptor where there is one, so that it cannot reach a process that has taken over its number.
std::optional<int> ReapWithin(pid_t child, std::chrono::milliseconds longest) {
    int status = 0;
    const int watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (watch < 0) {
        kill(child, SIGKILL);
        Uninterrupted(waitpid, child, &status, 0);
        return std::nullopt;
    }
    pollfd ended{.fd = watch, .events = POLLIN, .revents = 0};
    const auto deadline = std::chrono::steady_clock::now() + longest;
    int ready = 0;
    do {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        ready = poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) syscall(SYS_pidfd_send_signal, watch, SIGKILL, nullptr, 0);
    const bool reaped = Uninterrupted(waitpid, child, &status, 0) == child;
    close(watch);
    if (ready <= 0 || !reaped) return std::nullopt;
    return status;
}

}  // namespace

Probe OpensInChild(const std::function<bool()>& open, std::chrono::milliseconds longest) {
    const pid_t child = fork();
    if (child < 0) return Probe::NoChild;
    if (child == 0) {
        // Nor does the report of what went wrong reach the user.
        ffmpeg::SilenceLibraryLogInChild();
        if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);
        _exit(open() ? 0 : 1);
    }
    const std::optional<int> status = ReapWithin(child, longest);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? Probe::Opens : Probe::Refuses;
}

}  // namespace platform::encoding
