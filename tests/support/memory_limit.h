#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>

namespace test {

/// Whether the address space of a process can be limited: the address sanitizer reserves terabytes of it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCanLimitMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kCanLimitMemory = false;
#else
inline constexpr bool kCanLimitMemory = true;
#endif
#else
inline constexpr bool kCanLimitMemory = true;
#endif

/// Runs `work` in a child process whose address space may grow by at most `bytes` beyond what it had, and
/// answers its result: 0 to 95 as `work` gave it, 96 for an allocation that failed, 97 for any other
/// exception, 128 and more for the signal that ended the child.
inline int RunWithinMemory(std::size_t bytes, const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        unsigned long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        const rlimit limit{used + bytes, used + bytes};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(95);
        int result = 97;
        try {
            result = work();
        } catch (const std::bad_alloc&) {
            result = 96;
        } catch (...) {
            result = 97;
        }
        _exit(result);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 255;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace test
