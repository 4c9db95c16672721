// Loaded into a program with LD_PRELOAD, stops it with SIGSTOP just before the Nth call of one kind, so that
// a test can see what the program has left at that moment and kill it there. STOP_BEFORE="rename 2" stops
// before the second renaming. The kinds are "write" (pwrite), "sync" (fsync, fdatasync) and "rename" (rename,
// renameat, renameat2). With NO_RENAME_NOREPLACE set, a renaming that must not replace fails as it does on a
// file system that cannot do it, such as exFAT through FUSE. With LOCK_WAITED_IN set to a folder, a lock of
// that folder that another process holds makes a file beside it, named as the folder with ".waited" added, so
// that a test sees when a process waits for it: a wait that looks again and again leaves no sign in
// /proc/locks.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int flock(int descriptor, int operation) noexcept {
    static const auto next = Next<decltype(flock)>("flock");
    const int result = next(descriptor, operation);
    const int error = errno;
    const char* folder = std::getenv("LOCK_WAITED_IN");
    struct stat locked {};
    struct stat watched {};
    if (result != 0 && error == EWOULDBLOCK && folder && fstat(descriptor, &locked) == 0 &&
        stat(folder, &watched) == 0 && locked.st_dev == watched.st_dev && locked.st_ino == watched.st_ino) {
        const std::string mark = std::string(folder) + ".waited";
        close(open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    errno = error;
    return result;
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
