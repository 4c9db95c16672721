// Loaded into a program with LD_PRELOAD, stops it with SIGSTOP just before the Nth call of one kind, so that
// a test can see what the program has left at that moment and kill it there. STOP_BEFORE="rename 2" stops
// before the second renaming. The kinds are "write" (pwrite), "sync" (fsync, fdatasync) and "rename" (rename,
// renameat, renameat2). With NO_RENAME_NOREPLACE set, a renaming that must not replace fails as it does on a
// file system that cannot do it, such as exFAT through FUSE.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct StopPoint {
    char kind[16] = {};
    long call = 0;
};

StopPoint ReadStopPoint() {
    StopPoint point;
    if (const char* text = std::getenv("STOP_BEFORE")) std::sscanf(text, "%15s %ld", point.kind, &point.call);
    return point;
}

void Before(const char* kind) {
    static const StopPoint point = ReadStopPoint();
    static std::atomic<long> calls{0};
    if (std::strcmp(kind, point.kind) == 0 && ++calls == point.call) raise(SIGSTOP);
}

template <typename Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pwrite(int descriptor, const void* data, size_t size, off_t position) {
    Before("write");
    static const auto next = Next<decltype(pwrite)>("pwrite");
    return next(descriptor, data, size, position);
}

ssize_t pwrite64(int descriptor, const void* data, size_t size, off64_t position) {
    Before("write");
    static const auto next = Next<decltype(pwrite64)>("pwrite64");
    return next(descriptor, data, size, position);
}

int fsync(int descriptor) {
    Before("sync");
    static const auto next = Next<decltype(fsync)>("fsync");
    return next(descriptor);
}

int fdatasync(int descriptor) {
    Before("sync");
    static const auto next = Next<decltype(fdatasync)>("fdatasync");
    return next(descriptor);
}

int rename(const char* from, const char* to) noexcept {
    Before("rename");
    static const auto next = Next<decltype(rename)>("rename");
    return next(from, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) noexcept {
    Before("rename");
    static const auto next = Next<decltype(renameat)>("renameat");
    return next(from_folder, from, to_folder, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) noexcept {
    Before("rename");
    if ((flags & RENAME_NOREPLACE) != 0 && std::getenv("NO_RENAME_NOREPLACE") != nullptr) {
        errno = EINVAL;
        return -1;
    }
    static const auto next = Next<decltype(renameat2)>("renameat2");
    return next(from_folder, from, to_folder, to, flags);
}

}  // extern "C"
