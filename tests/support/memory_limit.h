#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>

#include "support/sanitizers.h"

namespace test {

/// Whether the address space of a process can be limited: the address sanitizer reserves terabytes of it.
inline constexpr bool kCanLimitMemory = !kAddressSanitizer;

/// The resident size of this process, in bytes; 0 when it cannot be read.
inline std::size_t ResidentBytes() {
    unsigned long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu %lu", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

/// Runs `work` in a child process that may take at most `bytes` more memory than it had, and answers its
/// result: 0 to 93 as `work` gave it, 94 for a child whose resident size grew by more than `bytes`, 95 for a
/// limit that could not be set, 96 for an allocation that failed, 97 for any other exception, 128 and more
/// for the signal that ended the child. Where the address space can be limited, an allocation beyond the
/// budget fails at once; the growth of the resident size is judged in every build, the sanitizers' too.
inline int RunWithinMemory(std::size_t bytes, const std::function<int()>& work) {
    std::fflush(nullptr);
    const std::size_t resident = ResidentBytes();
    const pid_t child = fork();
    if (child == 0) {
        if (kCanLimitMemory) {
            unsigned long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
            const rlimit limit{used + bytes, used + bytes};
            if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(95);
        }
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
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || resident == 0) return 255;
    // The child starts with its parent's resident pages; the most it held is in kilobytes.
    if (static_cast<std::size_t>(usage.ru_maxrss) * 1024 > resident + bytes) return 94;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace test
