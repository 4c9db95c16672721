// Loaded into a program with LD_PRELOAD, appends the path of every file that the program opens, one a line,
// to the file that LIST_OPENS names, so that a test can see which files a command reads. The paths are
// written as the program gave them.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

/// The list, opened by the program's first open; -1 without LIST_OPENS.
int List() {
    static const int list = [] {
        const char* path = std::getenv("LIST_OPENS");
        if (path == nullptr) return -1;
        static const auto open_next = Next<int(const char*, int, ...)>("open");
        return open_next(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }();
    return list;
}

/// One write a line, which an appending file keeps whole when threads open files at once.
void Note(const char* path) {
    if (path == nullptr || List() < 0) return;
    const std::string line = std::string(path) + "\n";
    [[maybe_unused]] const ssize_t written = write(List(), line.data(), line.size());
}

mode_t ModeOf(int flags, va_list& arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    Note(path);
    static const auto next = Next<int(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    Note(path);
    static const auto next = Next<int(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    Note(path);
    static const auto next = Next<int(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    Note(path);
    static const auto next = Next<int(int, const char*, int, ...)>("openat64");
    return next(folder, path, flags, mode);
}

}  // extern "C"
